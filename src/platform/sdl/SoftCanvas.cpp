// SoftCanvas.cpp: integer blending with a rounding division by 255, two channels at a time.
#include "platform/sdl/SoftCanvas.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// x / 255, rounded, for x in 0..65025.
inline uint32_t Div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Div255 of both 16-bit lanes of x (bits 0..15 and 16..31), each 0..65025, in the low byte of
// each lane: the same rounding as Div255 on each, two channels in one go.
inline uint32_t Div255Lanes(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// d blended under a source whose channels, already multiplied by its coverage, are srcRb (bytes
// 2 and 0 of the pixel, one per lane) and srcAg (bytes 3 and 1), with ia = 255 - coverage. The
// alpha lane of srcAg holds 255 x coverage, which gives a + da x ia / 255. With noDstAlpha the
// destination's alpha byte counts as opaque.
inline uint32_t BlendOver(uint32_t d, uint32_t srcRb, uint32_t srcAg, uint32_t ia,
                          bool noDstAlpha) {
    const uint32_t drb = d & 0x00FF00FFu;
    uint32_t dag = (d >> 8) & 0x00FF00FFu;
    if (noDstAlpha) dag |= 0x00FF0000u;
    return Div255Lanes(srcRb + drb * ia) | (Div255Lanes(srcAg + dag * ia) << 8);
}

// The part of r inside clip and inside the surface.
SDL_Rect Clip(const SDL_Rect& r, const SDL_Rect& clip, const SDL_Surface* s) {
    int x0 = std::max({r.x, clip.x, 0}), y0 = std::max({r.y, clip.y, 0});
    int x1 = std::min({r.x + r.w, clip.x + clip.w, s->w});
    int y1 = std::min({r.y + r.h, clip.y + clip.h, s->h});
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

bool SoftCanvas::Bind(SDL_Surface* target) {
    target_ = nullptr;
    if (!target || !target->pixels || SDL_MUSTLOCK(target)) return false;
    switch (target->format->format) {
        case SDL_PIXELFORMAT_ARGB8888:
            swapRB_ = false;
            hasAlpha_ = true;
            break;
        case SDL_PIXELFORMAT_RGB888:
            swapRB_ = false;
            hasAlpha_ = false;
            break;
        case SDL_PIXELFORMAT_ABGR8888:
            swapRB_ = true;
            hasAlpha_ = true;
            break;
        case SDL_PIXELFORMAT_BGR888:
            swapRB_ = true;
            hasAlpha_ = false;
            break;
        default:
            return false;
    }
    target_ = target;
    return true;
}

void SoftCanvas::Fill(const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color c) {
    SDL_Rect r = Clip(rect, clip, target_);
    if (r.w <= 0 || r.h <= 0 || c.a == 0) return;
    if (c.a == 255) {
        uint32_t v = Pack(c.r, c.g, c.b, 255);
        for (int y = r.y; y < r.y + r.h; ++y)
            std::fill_n(Row(y) + r.x, r.w, v);
        return;
    }
    const uint32_t a = c.a, ia = 255 - a;
    const uint32_t packed = Pack(c.r, c.g, c.b, 255);
    const uint32_t srcRb = (packed & 0x00FF00FFu) * a;
    const uint32_t srcAg = ((packed >> 8) & 0x00FF00FFu) * a;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* d = Row(y) + r.x;
        for (int i = 0; i < r.w; ++i)
            d[i] = BlendOver(d[i], srcRb, srcAg, ia, !hasAlpha_);
    }
}

void SoftCanvas::Blit(const uint32_t* src, int pitch, const SDL_Rect& srcRect, int x, int y,
                      const SDL_Rect& clip, SDL_Color c) {
    SDL_Rect r = Clip({x, y, srcRect.w, srcRect.h}, clip, target_);
    if (r.w <= 0 || r.h <= 0 || c.a == 0) return;
    const uint32_t mr = c.r, mg = c.g, mb = c.b, ma = c.a;
    // Shapes and text are white with coverage in alpha: their tinted colour is the tint itself,
    // and covered pixels are a plain store.
    const uint32_t opaque = Pack(mr, mg, mb, 255);
    const uint32_t tintRb = opaque & 0x00FF00FFu;
    const uint32_t tintAg = (opaque >> 8) & 0x00FF00FFu;
    for (int row = r.y; row < r.y + r.h; ++row) {
        const uint32_t* s =
            src + static_cast<ptrdiff_t>(srcRect.y + row - y) * pitch + (srcRect.x + r.x - x);
        uint32_t* d = Row(row) + r.x;
        for (int i = 0; i < r.w; ++i) {
            // Transparent runs (the corners of shapes, the space around glyphs) cost a test a
            // pixel, two at a time.
            while (i + 1 < r.w && ((s[i] | s[i + 1]) >> 24) == 0)
                i += 2;
            if (i == r.w) break;
            const uint32_t p = s[i];
            // Covered runs of white (the inside of every shape) under an opaque tint: stores.
            if (p == 0xFFFFFFFFu && ma == 255) {
                int j = i + 1;
                while (j < r.w && s[j] == 0xFFFFFFFFu)
                    ++j;
                std::fill(d + i, d + j, opaque);
                i = j - 1;
                continue;
            }
            const uint32_t sa = p >> 24;
            if (sa == 0) continue;
            const uint32_t a = ma == 255 ? sa : Div255(sa * ma);
            if (a == 0) continue;
            const bool white = (p & 0xFFFFFFu) == 0xFFFFFFu;
            if (a == 255) {
                d[i] = white ? opaque
                             : Pack(Div255(((p >> 16) & 0xFF) * mr), Div255(((p >> 8) & 0xFF) * mg),
                                    Div255((p & 0xFF) * mb), 255);
                continue;
            }
            uint32_t rb = tintRb, ag = tintAg;
            if (!white) {
                const uint32_t t =
                    Pack(Div255(((p >> 16) & 0xFF) * mr), Div255(((p >> 8) & 0xFF) * mg),
                         Div255((p & 0xFF) * mb), 255);
                rb = t & 0x00FF00FFu;
                ag = (t >> 8) & 0x00FF00FFu;
            }
            d[i] = BlendOver(d[i], rb * a, ag * a, 255 - a, !hasAlpha_);
        }
    }
}

namespace {

float Cross(float ax, float ay, float bx, float by) {
    return ax * by - ay * bx;
}

// Where p lies in the quad a (0, 0), b (1, 0), c (1, 1), d (0, 1): the inverse of bilinear
// placement, so a tapered quad maps its texture as the renderers' bilinear grid does.
void InverseBilinear(float px, float py, const float a[2], const float b[2], const float c[2],
                     const float d[2], float& u, float& v) {
    const float ex = b[0] - a[0], ey = b[1] - a[1];
    const float fx = d[0] - a[0], fy = d[1] - a[1];
    const float gx = a[0] - b[0] + c[0] - d[0], gy = a[1] - b[1] + c[1] - d[1];
    const float hx = px - a[0], hy = py - a[1];
    const float k2 = Cross(gx, gy, fx, fy);
    const float k1 = Cross(ex, ey, fx, fy) + Cross(hx, hy, gx, gy);
    const float k0 = Cross(hx, hy, ex, ey);
    auto uFor = [&](float vv) {
        const float dx = ex + gx * vv, dy = ey + gy * vv;
        if (std::fabs(dx) >= std::fabs(dy)) return std::fabs(dx) > 1e-9f ? (hx - fx * vv) / dx : 0;
        return (hy - fy * vv) / dy;
    };
    if (std::fabs(k2) < 1e-6f * std::fabs(k1) || std::fabs(k2) < 1e-9f) {
        v = std::fabs(k1) > 1e-9f ? -k0 / k1 : 0;
        u = uFor(v);
        return;
    }
    const float w = std::sqrt(std::max(0.0f, k1 * k1 - 4 * k0 * k2));
    const float v1 = (-k1 - w) / (2 * k2), v2 = (-k1 + w) / (2 * k2);
    // The root inside the quad (or nearer to it, for pixels just past an edge).
    auto distance = [](float t) { return t < 0 ? -t : t > 1 ? t - 1 : 0; };
    v = distance(v1) <= distance(v2) ? v1 : v2;
    u = uFor(v);
}

}  // namespace

void SoftCanvas::DrawQuad(const Source& src, const float c[4][2], const float uv[4][2],
                          const SDL_Rect& clip, SDL_Color color) {
    if (!target_ || !src.pixels || src.width <= 0 || src.height <= 0 || color.a == 0) return;
    // Each edge as a line whose value is the signed distance in pixels, positive inside.
    const float area2 =
        (c[2][0] - c[0][0]) * (c[3][1] - c[1][1]) - (c[3][0] - c[1][0]) * (c[2][1] - c[0][1]);
    if (std::fabs(area2) < 1e-3f) return;
    const float side = area2 > 0 ? 1.0f : -1.0f;
    float ex[4], ey[4], ec[4];
    for (int i = 0; i < 4; ++i) {
        const float* a = c[i];
        const float* b = c[(i + 1) % 4];
        const float dx = b[0] - a[0], dy = b[1] - a[1];
        const float len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0) {
            ex[i] = ey[i] = 0;
            ec[i] = 1e9f;
            continue;
        }
        // cross(b - a, p - a) / len, signed to be positive inside.
        ex[i] = -dy / len * side;
        ey[i] = dx / len * side;
        ec[i] = -(ex[i] * a[0] + ey[i] * a[1]);
    }
    float minX = c[0][0], maxX = c[0][0], minY = c[0][1], maxY = c[0][1];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, c[i][0]);
        maxX = std::max(maxX, c[i][0]);
        minY = std::min(minY, c[i][1]);
        maxY = std::max(maxY, c[i][1]);
    }
    const SDL_Rect box{
        static_cast<int>(std::floor(minX)) - 1, static_cast<int>(std::floor(minY)) - 1,
        static_cast<int>(std::ceil(maxX - minX)) + 3, static_cast<int>(std::ceil(maxY - minY)) + 3};
    const SDL_Rect r = Clip(box, clip, target_);
    if (r.w <= 0 || r.h <= 0) return;

    const int w = src.width, h = src.height;
    const int rShift = src.abgr ? 0 : 16, bShift = src.abgr ? 16 : 0;
    const float mr = color.r / 255.0f, mg = color.g / 255.0f, mb = color.b / 255.0f,
                ma = color.a / 255.0f;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* d = Row(y);
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = r.x; x < r.x + r.w; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            float cover = 1;
            for (int i = 0; i < 4; ++i)
                cover = std::min(cover, ex[i] * px + ey[i] * py + ec[i] + 0.5f);
            if (cover <= 0) continue;
            float qu = 0, qv = 0;
            InverseBilinear(px, py, c[0], c[3], c[2], c[1], qu, qv);
            // Texture coordinates placed bilinearly over the corners as the corners are.
            const float bu = uv[0][0] + (uv[3][0] - uv[0][0]) * qu;
            const float bv = uv[0][1] + (uv[3][1] - uv[0][1]) * qu;
            const float tu = uv[1][0] + (uv[2][0] - uv[1][0]) * qu;
            const float tv = uv[1][1] + (uv[2][1] - uv[1][1]) * qu;
            const float u = bu + (tu - bu) * qv, v = bv + (tv - bv) * qv;
            // Bilinear between the four nearest texel centres, edges clamped, premultiplied so
            // clear texels lend no colour.
            const float tx = std::clamp(u, 0.0f, 1.0f) * w - 0.5f;
            const float ty = std::clamp(v, 0.0f, 1.0f) * h - 0.5f;
            const int x0 = std::clamp(static_cast<int>(std::floor(tx)), 0, w - 1);
            const int y0 = std::clamp(static_cast<int>(std::floor(ty)), 0, h - 1);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const float fx = std::clamp(tx - std::floor(tx), 0.0f, 1.0f);
            const float fy = std::clamp(ty - std::floor(ty), 0.0f, 1.0f);
            const uint32_t texels[4] = {src.pixels[y0 * w + x0], src.pixels[y0 * w + x1],
                                        src.pixels[y1 * w + x0], src.pixels[y1 * w + x1]};
            const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            float sr = 0, sg = 0, sb = 0, sa = 0;
            for (int k = 0; k < 4; ++k) {
                const uint32_t t = texels[k];
                const float a = static_cast<float>(t >> 24) / 255.0f * weights[k];
                sa += a;
                sr += static_cast<float>((t >> rShift) & 0xFF) * a;
                sg += static_cast<float>((t >> 8) & 0xFF) * a;
                sb += static_cast<float>((t >> bShift) & 0xFF) * a;
            }
            const float k = std::min(cover, 1.0f) * ma;
            const float a = sa * k;
            if (a <= 0.5f / 255.0f) continue;
            // Premultiplied source over the destination.
            const float srcR = sr * mr * k, srcG = sg * mg * k, srcB = sb * mb * k;
            const uint32_t dp = d[x];
            const float ia = 1 - a;
            const uint32_t dr = swapRB_ ? dp & 0xFF : (dp >> 16) & 0xFF;
            const uint32_t dg = (dp >> 8) & 0xFF;
            const uint32_t db = swapRB_ ? (dp >> 16) & 0xFF : dp & 0xFF;
            const uint32_t da = hasAlpha_ ? dp >> 24 : 255;
            auto byte = [](float f) {
                return static_cast<uint32_t>(std::lround(std::clamp(f, 0.0f, 255.0f)));
            };
            d[x] = Pack(byte(srcR + dr * ia), byte(srcG + dg * ia), byte(srcB + db * ia),
                        byte(a * 255 + da * ia));
        }
    }
}

}  // namespace platform
