// DrawList.cpp: one depth-first walk of the scene that turns images, labels and particles into
// draw commands, carrying the world matrix, group alpha and mask clip down the tree.
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/TypeMemo.h"

namespace engine {

namespace {

// What a component means to the walk. Looked up by dynamic type once per type and cached, so
// the walk does no dynamic_cast per node.
enum KindBits : uint8_t {
    kImage = 1,
    kLabel = 2,
    kGroup = 4,
    kMask = 8,
    kParticles = 16,
};

uint8_t KindOf(const Component* c) {
    static TypeMemo<uint8_t> kinds;
    return kinds.Get(typeid(*c), [c] {
        uint8_t k = 0;
        if (dynamic_cast<const Image*>(c)) k |= kImage;
        if (dynamic_cast<const Label*>(c)) k |= kLabel;
        if (dynamic_cast<const CanvasGroup*>(c)) k |= kGroup;
        if (dynamic_cast<const RectMask*>(c)) k |= kMask;
        if (dynamic_cast<const ParticleSystem*>(c)) k |= kParticles;
        return k;
    });
}

// Affine product a * b (the bottom rows are 0 0 0 1).
Mat4 MulAffine(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        const float* bc = &b.m[c * 4];
        for (int row = 0; row < 3; ++row)
            r.m[c * 4 + row] = a.m[row] * bc[0] + a.m[4 + row] * bc[1] + a.m[8 + row] * bc[2] +
                               (c == 3 ? a.m[12 + row] : 0.0f);
    }
    return r;
}

Vec2 Apply(const Mat4& m, float x, float y) {
    return {m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13]};
}

Rect Bounds(const Vec2 c[4]) {
    Vec2 mn = c[0], mx = c[0];
    for (int i = 1; i < 4; ++i) {
        mn = {std::min(mn.x, c[i].x), std::min(mn.y, c[i].y)};
        mx = {std::max(mx.x, c[i].x), std::max(mx.y, c[i].y)};
    }
    return Rect::MinMax(mn, mx);
}

// A box wholly outside the clip draws nothing; one that only touches its edge counts as
// outside. An edge-on box (a cell turned 90 degrees is a line) is inside when it lies within.
bool OverlapsAxis(float bMin, float bMax, float cMin, float cMax) {
    if (bMax > bMin) return bMin < cMax && bMax > cMin;
    return bMin >= cMin && bMin <= cMax;
}
bool Outside(const Rect& b, const Rect& clip) {
    if (clip.width <= 0 || clip.height <= 0) return true;
    return !OverlapsAxis(b.xMin(), b.xMax(), clip.xMin(), clip.xMax()) ||
           !OverlapsAxis(b.yMin(), b.yMax(), clip.yMin(), clip.yMax());
}

// How squarely a node's plane faces the viewer: the z of its unit normal (1 facing, 0 edge-on,
// below 0 turned away).
float Facing(const Mat4& w) {
    const float ax = w.m[0], ay = w.m[1], az = w.m[2];
    const float bx = w.m[4], by = w.m[5], bz = w.m[6];
    const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    return len > 0 ? nz / len : 0;
}
// A piece fades from nothing at 85 degrees from facing to full at 70.
constexpr float kEdgeOnFrom = 0.087f;
constexpr float kEdgeOnTo = 0.342f;
// A front-only piece shows from a degree off edge-on.
constexpr float kFrontOnlyFrom = 0.017f;
float SmoothStep(float e0, float e1, float x) {
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A subtree turned out of the screen plane is seen in perspective from in front of the turned
// node, at this many times its larger side (never nearer than the floor): the near side grows and
// the far side shrinks, so a turning tile reads as a turn instead of narrowing to a sliver.
constexpr float kEyeDistancePerSide = 3.0f;
constexpr float kMinEyeDistance = 300.0f;
// A turned piece is shaded down to this share of its colour as it turns edge-on.
constexpr float kTurnedShade = 0.78f;

bool OutOfPlane(const Mat4& w) {
    constexpr float kTilt = 1e-4f;
    return std::fabs(w.m[2]) > kTilt || std::fabs(w.m[6]) > kTilt;
}

struct Context {
    Mat4 world;
    bool perspective = false;
    Vec3 eye;  // the turned node's pivot: canvas x and y, and its depth
    float eyeDistance = 0;
    Vec2 size;     // of the node's rectangle
    Vec2 rectMin;  // of the node's rectangle, in its own space
    float alpha = 1;
    bool clipped = false;
    Rect clip;
};

class Builder {
  public:
    Builder(DrawList& out, const TextureRegistry& textures) : out_(out), textures_(textures) {}
    ~Builder() { out_.cmds.resize(used_); }

    void Walk(const Node* n, const Context& parent) {
        if (!n->activeInHierarchy() || n->IsDestroyedSelf()) return;
        Context ctx;
        const Vec2 amin = n->anchorMin(), amax = n->anchorMax(), pivot = n->pivot();
        ctx.size = Vec2::Scale(parent.size, amax - amin) + n->sizeDelta();
        Vec2 anchor = amin + Vec2::Scale(amax - amin, pivot);
        Vec2 lp = parent.rectMin + Vec2::Scale(parent.size, anchor) + n->anchoredPosition();
        ctx.world = MulAffine(parent.world, Mat4::TRS({lp.x, lp.y, n->localZ()}, n->localRotation(),
                                                      n->localScale()));
        ctx.rectMin = -Vec2::Scale(ctx.size, pivot);
        ctx.alpha = parent.alpha;
        ctx.clipped = parent.clipped;
        ctx.clip = parent.clip;
        ctx.perspective = parent.perspective;
        ctx.eye = parent.eye;
        ctx.eyeDistance = parent.eyeDistance;
        if (n->drawsFrontOnly && Facing(ctx.world) <= kFrontOnlyFrom) return;
        if (!ctx.perspective && OutOfPlane(ctx.world)) {
            const float* w = ctx.world.m;
            const float side =
                std::max(ctx.size.x * std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]),
                         ctx.size.y * std::sqrt(w[4] * w[4] + w[5] * w[5] + w[6] * w[6]));
            ctx.perspective = true;
            ctx.eye = {w[12], w[13], w[14]};
            ctx.eyeDistance = std::max(kMinEyeDistance, kEyeDistancePerSide * side);
        }
        if (n->fadesEdgeOn) {
            const float facing = Facing(ctx.world);
            if (facing <= kEdgeOnFrom) return;
            ctx.alpha *= SmoothStep(kEdgeOnFrom, kEdgeOnTo, facing);
        }
        if (n->drawsInsideRect && ctx.clipped) {
            Vec2 corners[4];
            Corners(ctx, ctx.rectMin.x, ctx.rectMin.y, ctx.rectMin.x + ctx.size.x,
                    ctx.rectMin.y + ctx.size.y, corners);
            if (Culled(corners, ctx)) return;
        }

        uint8_t kinds = 0;
        for (auto& c : n->components()) {
            if (!c->isActiveAndEnabled()) continue;
            uint8_t k = KindOf(c.get());
            kinds |= k;
            if (k & kGroup) ctx.alpha *= static_cast<const CanvasGroup*>(c.get())->alpha;
        }
        if (ctx.alpha <= 0) return;

        if (kinds & (kImage | kLabel | kParticles)) {
            for (auto& c : n->components()) {
                if (!c->isActiveAndEnabled()) continue;
                uint8_t k = KindOf(c.get());
                if (k & kImage)
                    EmitImage(*static_cast<const Image*>(c.get()), ctx);
                else if (k & kLabel)
                    EmitLabel(*static_cast<const Label*>(c.get()), ctx);
                else if (k & kParticles)
                    EmitParticles(*static_cast<const ParticleSystem*>(c.get()), ctx);
            }
        }
        if (kinds & kMask) {
            Vec2 corners[4];
            Corners(ctx, ctx.rectMin.x, ctx.rectMin.y, ctx.rectMin.x + ctx.size.x,
                    ctx.rectMin.y + ctx.size.y, corners);
            Rect mask = Bounds(corners);
            ctx.clip = ctx.clipped ? ctx.clip.Intersect(mask) : mask;
            ctx.clipped = true;
        }
        const auto& children = n->children();
        if (const ChildLocator* locator = n->childLocator(); locator && ctx.clipped) {
            float yMin = 0, yMax = 0;
            near_.clear();
            // Edge-on, the node's plane has no band: every child is visited.
            if (LocalBand(ctx, yMin, yMax) && locator->ChildrenInBand(yMin, yMax, near_)) {
                out_.skipped += children.size() - near_.size();
                // The walk below reuses near_: keep this node's list apart.
                std::vector<int> visit;
                visit.swap(near_);
                for (int i : visit)
                    if (i >= 0 && i < static_cast<int>(children.size()))
                        Walk(children[static_cast<size_t>(i)].get(), ctx);
                visit.clear();
                if (near_.capacity() < visit.capacity()) near_.swap(visit);
                return;
            }
        }
        for (auto& ch : children)
            Walk(ch.get(), ctx);
    }

  private:
    // A point of the node's plane on the canvas: dropped straight, or seen from the eye when a
    // turn has tilted the subtree (depth grows away from the viewer).
    static Vec2 Project(const Context& ctx, float x, float y) {
        const Vec2 p = Apply(ctx.world, x, y);
        if (!ctx.perspective) return p;
        const float* m = ctx.world.m;
        const float depth = m[2] * x + m[6] * y + m[14] - ctx.eye.z;
        const float d = ctx.eyeDistance;
        // A point at or behind the eye cannot be seen; it is held just in front of it.
        const float s = d / std::max(d * 0.2f, d + depth);
        return {ctx.eye.x + (p.x - ctx.eye.x) * s, ctx.eye.y + (p.y - ctx.eye.y) * s};
    }

    static void Corners(const Context& ctx, float x0, float y0, float x1, float y1, Vec2 out[4]) {
        out[0] = Project(ctx, x0, y0);
        out[1] = Project(ctx, x0, y1);
        out[2] = Project(ctx, x1, y1);
        out[3] = Project(ctx, x1, y0);
    }

    // Light falls from the viewer: a turned piece darkens a little as it turns away.
    static Color Shaded(Color c, const Context& ctx) {
        if (!ctx.perspective) return c;
        const float k = kTurnedShade + (1 - kTurnedShade) * Clamp01(std::fabs(Facing(ctx.world)));
        return {c.r * k, c.g * k, c.b * k, c.a};
    }

    // Reuses the command's strings so a steady scene allocates nothing.
    DrawCmd& Next(DrawCmd::Kind kind, const Context& ctx) {
        if (used_ == out_.cmds.size()) out_.cmds.emplace_back();
        DrawCmd& c = out_.cmds[used_++];
        c.kind = kind;
        c.clipped = ctx.clipped;
        c.clip = ctx.clipped ? ctx.clip : Rect{};
        c.text.clear();
        c.fontSize = 0;
        c.align = TextAlign::Center;
        c.bold = false;
        c.boxSize = {};
        return c;
    }

    // The clip's band of heights in the node's own plane, for its ChildLocator; false when the
    // node is edge-on (its plane shows as a line).
    static bool LocalBand(const Context& ctx, float& yMin, float& yMax) {
        const Mat4& m = ctx.world;
        const float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
        const float det = a * d - b * c;
        const float scale = std::hypot(a, c, m.m[2]) * std::hypot(b, d, m.m[6]);
        if (!(std::fabs(det) > scale * 1e-4f)) return false;
        const Rect& r = ctx.clip;
        const Vec2 pts[4] = {
            {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}};
        for (int i = 0; i < 4; ++i) {
            const float sx = pts[i].x - m.m[12], sy = pts[i].y - m.m[13];
            const float y = (-c * sx + a * sy) / det;
            yMin = i == 0 ? y : std::min(yMin, y);
            yMax = i == 0 ? y : std::max(yMax, y);
        }
        return true;
    }

    bool Culled(const Vec2 corners[4], const Context& ctx) {
        if (!ctx.clipped || !Outside(Bounds(corners), ctx.clip)) return false;
        ++out_.culled;
        return true;
    }

    void EmitImage(const Image& img, const Context& ctx) {
        float alpha = img.color.a * ctx.alpha;
        if (alpha <= 0) return;
        const std::string& tex = TextureName(img);
        const Color color = Shaded(img.color.WithAlpha(alpha), ctx);
        if (img.type == Image::Type::Sliced && EmitSliced(img, ctx, tex, color)) return;
        float x0 = ctx.rectMin.x, y0 = ctx.rectMin.y;
        float x1 = x0 + ctx.size.x, y1 = y0 + ctx.size.y;
        // Texture coordinates with v = 0 at the top of the texture.
        float u0 = 0, u1 = 1, vTop = 0, vBottom = 1;
        if (img.type == Image::Type::Filled) {
            float f = Clamp01(img.fillAmount);
            if (f <= 0) return;
            if (img.fillMethod == Image::FillMethod::Horizontal) {
                x1 = x0 + (x1 - x0) * f;
                u1 = f;
            } else {
                y1 = y0 + (y1 - y0) * f;
                vTop = 1 - f;
            }
        }
        Vec2 corners[4];
        Corners(ctx, x0, y0, x1, y1, corners);
        if (Culled(corners, ctx)) return;
        const Vec2 uv[4] = {{u0, vBottom}, {u0, vTop}, {u1, vTop}, {u1, vBottom}};
        EmitTextured(img, ctx, corners, uv, tex, color);
    }

    // Nine patches on a 4 x 4 grid of points: fixed-size corners, edges stretched along one
    // axis, the middle along both. Patches of no width or height (a zero border) are left out.
    // A rectangle smaller than two borders shrinks them all by the same factor, so corners stay
    // round. False when the texture has no border: the image is drawn whole instead.
    bool EmitSliced(const Image& img, const Context& ctx, const std::string& tex, Color color) {
        const Texture* t = textures_.Get(tex);
        if (!t || t->width <= 0 || t->height <= 0) return false;
        const int* b = t->border;
        if (b[0] <= 0 && b[1] <= 0 && b[2] <= 0 && b[3] <= 0) return false;
        const float w = ctx.size.x, h = ctx.size.y;
        if (!(w > 0 && h > 0)) return true;  // no area: nothing to draw
        float texW = static_cast<float>(t->width), texH = static_cast<float>(t->height);
        float left = 0, right = 0, bottom = 0, top = 0;
        FitBorders(b[0], b[2], texW, left, right);
        FitBorders(b[1], b[3], texH, bottom, top);

        const float s = std::max(0.0f, img.sliceScale);
        float k = 1;
        if ((left + right) * s > w) k = w / ((left + right) * s);
        if ((bottom + top) * s > h) k = std::min(k, h / ((bottom + top) * s));
        const float x0 = ctx.rectMin.x, y0 = ctx.rectMin.y;
        float xs[4] = {x0, x0 + left * s * k, x0 + w - right * s * k, x0 + w};
        float ys[4] = {y0, y0 + bottom * s * k, y0 + h - top * s * k, y0 + h};
        // Borders that fill the rectangle leave no middle, not a sliver of rounding error.
        constexpr float kSliver = 1e-5f;
        if (xs[2] - xs[1] <= w * kSliver) xs[2] = xs[1];
        if (ys[2] - ys[1] <= h * kSliver) ys[2] = ys[1];
        // v = 0 at the top of the texture; ys grow upwards.
        const float us[4] = {0, left / texW, 1 - right / texW, 1};
        const float vs[4] = {1, 1 - bottom / texH, top / texH, 0};

        Vec2 p[4][4];  // p[row][column], rows from the bottom
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                p[j][i] = Project(ctx, xs[i], ys[j]);
        const Vec2 outline[4] = {p[0][0], p[3][0], p[3][3], p[0][3]};
        if (Culled(outline, ctx)) return true;
        for (int j = 0; j < 3; ++j) {
            if (!(ys[j + 1] > ys[j])) continue;
            for (int i = 0; i < 3; ++i) {
                if (!(xs[i + 1] > xs[i])) continue;
                const Vec2 corners[4] = {p[j][i], p[j + 1][i], p[j + 1][i + 1], p[j][i + 1]};
                const Vec2 uv[4] = {
                    {us[i], vs[j]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j + 1]}, {us[i + 1], vs[j]}};
                EmitTextured(img, ctx, corners, uv, tex, color);
            }
        }
        return true;
    }

    // A texture's two opposite borders along one axis, within its size: a border set wider
    // than the texture would sample beyond it, or past the other border.
    static void FitBorders(int a, int b, float size, float& outA, float& outB) {
        outA = std::clamp(static_cast<float>(a), 0.0f, size);
        outB = std::clamp(static_cast<float>(b), 0.0f, size);
        if (outA + outB > size) {
            const float f = size / (outA + outB);
            outA *= f;
            outB *= f;
        }
    }

    static const std::string& TextureName(const Image& img) {
        static const std::string kWhite = "white";
        if (img.material && !img.material->texture.empty()) return img.material->texture;
        return img.sprite.empty() ? kWhite : img.sprite;
    }

    void EmitTextured(const Image& img, const Context& ctx, const Vec2 corners[4],
                      const Vec2 uvIn[4], const std::string& tex, Color color) {
        DrawCmd& c = Next(DrawCmd::Kind::Quad, ctx);
        for (int i = 0; i < 4; ++i) {
            c.corners[i] = corners[i];
            c.uv[i] = uvIn[i];
        }
        if (const Material* m = img.material.get()) {
            // Offset and scale work with v growing upwards, as the material's author sees the
            // texture; the list keeps v = 0 at the top.
            for (auto& t : c.uv) {
                t.x = t.x * m->textureScale.x + m->textureOffset.x;
                t.y = 1 - ((1 - t.y) * m->textureScale.y + m->textureOffset.y);
            }
        }
        c.color = color;
        c.texture.assign(tex);
    }

    void EmitLabel(const Label& lbl, const Context& ctx) {
        float alpha = lbl.color.a * ctx.alpha;
        if (alpha <= 0 || lbl.text.empty()) return;
        Vec2 corners[4];
        Corners(ctx, ctx.rectMin.x, ctx.rectMin.y, ctx.rectMin.x + ctx.size.x,
                ctx.rectMin.y + ctx.size.y, corners);
        if (Culled(corners, ctx)) return;
        DrawCmd& c = Next(DrawCmd::Kind::Text, ctx);
        for (int i = 0; i < 4; ++i) {
            c.corners[i] = corners[i];
            c.uv[i] = {};
        }
        c.color = Shaded(lbl.color.WithAlpha(alpha), ctx);
        c.texture.clear();
        c.text.assign(lbl.text);
        // The length of the world y axis: a label scaled to half draws at half size.
        const float* x = &ctx.world.m[0];
        const float* y = &ctx.world.m[4];
        const float yScale = std::sqrt(y[0] * y[0] + y[1] * y[1] + y[2] * y[2]);
        c.fontSize = lbl.fontSize * yScale;
        c.boxSize = {ctx.size.x * std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]),
                     ctx.size.y * yScale};
        c.align = lbl.alignment;
        c.bold = lbl.bold;
    }

    void EmitParticles(const ParticleSystem& ps, const Context& ctx) {
        for (const auto& p : ps.particles()) {
            float t = p.life > 0 ? Clamp01(p.age / p.life) : 1.0f;
            float size = Lerp(ps.sizeStart, ps.sizeEnd, t);
            Color col = Lerp(ps.colorStart, ps.colorEnd, t);
            float alpha = col.a * ctx.alpha;
            if (size <= 0 || alpha <= 0) continue;
            float h = size * 0.5f;
            Vec2 corners[4];
            Corners(ctx, p.pos.x - h, p.pos.y - h, p.pos.x + h, p.pos.y + h, corners);
            if (Culled(corners, ctx)) continue;
            DrawCmd& c = Next(DrawCmd::Kind::Quad, ctx);
            static constexpr Vec2 kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
            for (int i = 0; i < 4; ++i) {
                c.corners[i] = corners[i];
                c.uv[i] = kUv[i];
            }
            c.color = col.WithAlpha(alpha);
            if (ps.sprite.empty())
                c.texture.assign("white");
            else
                c.texture.assign(ps.sprite);
        }
    }

    DrawList& out_;
    const TextureRegistry& textures_;  // for the borders of sliced images
    size_t used_ = 0;
    std::vector<int> near_;  // children a locator named, reused from node to node
};

}  // namespace

void BuildDrawList(const Scene& scene, DrawList& out) {
    out.culled = 0;
    out.skipped = 0;
    out.frame = scene.time().frameCount;
    Builder b(out, scene.textures());
    Context root;  // roots have no parent rectangle: size 0 at the origin
    for (auto& r : scene.roots())
        b.Walk(r.get(), root);
}

}  // namespace engine
