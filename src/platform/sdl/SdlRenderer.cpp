// SdlRenderer.cpp: texture upload, batching by texture and clip, text placement.
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"
#include "engine/Services.h"
#include "platform/common/Resample.h"
#include "platform/common/TaperSplit.h"
#include "platform/common/TextLayout.h"

namespace platform {

using engine::Vec2;

namespace {

// Clamped before scaling, so the rounded value always fits a byte; halves round up, as 0.5 * 255 =
// 127.5 gives 128.
Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(engine::Clamp01(v) * 255.0f));
}

// Rounds the edges, not the size, so two areas that share an edge still meet without a gap or
// overlap. x 0.4 with width 1.2 becomes pixels 0 to 2, and a neighbour starting at 1.6 also starts
// at pixel 2. A negative size becomes 0, which Draw skips.
SDL_Rect RoundRect(const engine::Rect& r) {
    int x0 = static_cast<int>(std::lround(r.x));
    int y0 = static_cast<int>(std::lround(r.y));
    int x1 = static_cast<int>(std::lround(r.x + r.width));
    int y1 = static_cast<int>(std::lround(r.y + r.height));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

// A single font goes in as the cjk file with the Latin files left empty, the case in which
// ChooseFace sends every text to the Chinese faces.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : SdlRenderer(renderer, FontFiles{std::move(fontPath), "", "", "", 0}) {}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), text_(renderer, std::move(fonts)) {
    // Blending is the renderer's resting state: DrawRect turns it off for an opaque fill and puts
    // it back, and the translucent panel of DrawFrameRate relies on it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.name)
        rectFastPath = std::string(info.name) == "software";
    UpdateOutputSize();
}

// The SDL renderer is borrowed, not owned. It must outlive this object, because destroying a
// renderer also frees its textures and these calls would then get dead pointers.
SdlRenderer::~SdlRenderer() {
    for (auto& [name, u] : uploaded_)
        SDL_DestroyTexture(u.texture);
    for (auto& [key, sc] : scaled_)
        if (sc.texture) SDL_DestroyTexture(sc.texture);
}

// Counts 4 bytes a pixel. A pre-scaled shape counts its pixels in memory and, once DrawRect has
// made one, its SDL texture too: 100 by 50 is 20000 bytes, then 40000.
RenderMemory SdlRenderer::Memory() const {
    RenderMemory m;
    for (const auto& [name, u] : uploaded_)
        if (u.texture)
            m.textures += static_cast<size_t>(u.width) * static_cast<size_t>(u.height) * 4;
    for (const auto& [key, sc] : scaled_) {
        const size_t pixels = static_cast<size_t>(sc.width) * static_cast<size_t>(sc.height) * 4;
        m.scaled += sc.pixels.size() * 4 + (sc.texture ? pixels : 0);
    }
    m.text = text_.bytes();
    return m;
}

// The letterbox is fitted again only when the output size differs from the one it holds, so a
// change of followsOutputShape_ alone has no effect here. Draw places everything by this
// letterbox, so a resize has to come through here first.
void SdlRenderer::UpdateOutputSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != letterbox_.outputWidth || h != letterbox_.outputHeight)
        letterbox_ = Letterbox::Fit(w, h, followsOutputShape_ ? CanvasFor(w, h) : engine::Vec2{});
}

// Uploads on first use and again whenever the registry's version moves on. An unknown name is
// reported once and drawn with "white"; null comes back only when "white" is missing too or SDL
// cannot create the texture.
SDL_Texture* SdlRenderer::TextureFor(const std::string& name,
                                     const engine::TextureRegistry& textures) {
    const engine::Texture* t = textures.Get(name.empty() ? "white" : name);
    if (!t) {
        if (std::find(missingReported_.begin(), missingReported_.end(), name) ==
            missingReported_.end()) {
            missingReported_.push_back(name);
            engine::LogWarning("Texture not found: " + name);
        }
        t = textures.Get("white");
        if (!t) return nullptr;
    }
    // Keyed by the name of the texture found, not the one asked for, so all missing names share
    // the upload of "white".
    Uploaded& u = uploaded_[t->name];
    if (u.texture && u.version == t->version) return u.texture;
    // An SDL texture cannot change its size, so only a new size needs a new one; otherwise the new
    // pixels go into the old texture.
    if (u.texture && (u.width != t->width || u.height != t->height)) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        // ARGB8888: the window surfaces' own order, so software blits take their fast loops.
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      t->width, t->height);
        if (!u.texture) return nullptr;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
        u.width = t->width;
        u.height = t->height;
    }
    std::vector<uint32_t> argb(t->rgba.size());
    for (size_t i = 0; i < argb.size(); ++i) {
        uint32_t p = t->rgba[i];  // 0xAABBGGRR
        // ARGB8888 wants 0xAARRGGBB, so red and blue change places: opaque red 0xFF0000FF has to
        // become 0xFFFF0000.
        argb[i] = RgbaToArgb(p);
    }
    SDL_UpdateTexture(u.texture, nullptr, argb.data(), t->width * 4);
    u.version = t->version;
    // DrawRect compares against this pointer to turn a copy of the white texture into a plain
    // fill, so it has to follow each upload.
    if (t->name == "white") white_ = u.texture;
    return u.texture;
}

SDL_Rect SdlRenderer::ClipFor(const engine::DrawCmd& cmd) const {
    // Nothing is drawn in the bars, even a cell flying off the canvas.
    engine::Rect area = letterbox_.CanvasArea();
    if (cmd.clipped) area = area.Intersect(letterbox_.ToPixels(cmd.clip));
    return RoundRect(area);
}

// Skips the SDL call when the clip is already set. This holds only while every other change of
// SDL's clip also resets currentClip_, as Draw does at its start and end.
void SdlRenderer::ApplyClip(const SDL_Rect& clip) {
    if (SameRect(clip, currentClip_)) return;
    SDL_RenderSetClipRect(renderer_, &clip);
    currentClip_ = clip;
}

// Returns the texture resampled to exactly w by h, or null once this frame's allowance of new
// copies is used up. DrawRect then lets SDL stretch the full texture, and a later frame can make
// the copy, which spreads the cost of a resize over several frames.
SdlRenderer::Scaled* SdlRenderer::ScaledFor(const engine::Texture& source, int w, int h) {
    auto key = std::make_tuple(source.name, w, h);
    auto it = scaled_.find(key);
    if (it != scaled_.end() && it->second.version == source.version) {
        it->second.lastUse = frame_;
        return &it->second;
    }
    if (scaledMadeThisFrame_ >= kMaxScaledPerFrame) return nullptr;
    ++scaledMadeThisFrame_;
    // Only a new key makes the map grow, so a stale copy is remade in its own place without
    // pushing another out. At the limit, the copy unused for the longest time goes.
    if (it == scaled_.end() && scaled_.size() >= kMaxScaled) {
        auto oldest = std::min_element(
            scaled_.begin(), scaled_.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        scaled_.erase(oldest);
    }
    Scaled& sc = scaled_[key];
    // A remade entry still has the SDL texture of the old version; DrawRect makes a new one if SDL
    // has to draw it.
    if (sc.texture) SDL_DestroyTexture(sc.texture);
    sc.texture = nullptr;
    sc.pixels = ResampleToArgb(source.rgba, source.width, source.height, w, h);
    sc.width = w;
    sc.height = h;
    sc.version = source.version;
    sc.lastUse = frame_;
    return &sc;
}

// Draws an upright quad as a fill or a copy and returns true, or returns false having drawn
// nothing, and the caller sends the quad through AddQuad. Corners run bottom left, top left, top
// right, bottom right with canvas y upwards, while texture v grows downwards, hence uv[0].y >
// uv[1].y.
bool SdlRenderer::DrawRect(SDL_Texture* tex, const engine::Texture* source, const TextTexture* text,
                           const Vec2 c[4], const Vec2 uv[4], SDL_Color color,
                           const SDL_Rect& clip) {
    constexpr float kEps = 1e-3f;
    auto same = [](float a, float b) { return std::fabs(a - b) < kEps; };
    // Corners of an upright rectangle, not mirrored, and texture coordinates of an upright
    // part of one copy of the texture.
    if (!same(c[0].x, c[1].x) || !same(c[3].x, c[2].x) || !same(c[0].y, c[3].y) ||
        !same(c[1].y, c[2].y) || c[3].x <= c[0].x || c[1].y <= c[0].y)
        return false;
    // Coordinates past one copy, such as u from 0 to 2, are refused here because a single source
    // rectangle cannot repeat the texture; Draw splits those quads.
    if (!same(uv[0].x, uv[1].x) || !same(uv[3].x, uv[2].x) || !same(uv[0].y, uv[3].y) ||
        !same(uv[1].y, uv[2].y) || uv[3].x <= uv[0].x || uv[0].y <= uv[1].y || uv[0].x < -kEps ||
        uv[3].x > 1 + kEps || uv[1].y < -kEps || uv[0].y > 1 + kEps)
        return false;
    // Quads waiting in the batch came earlier in the list, so they must be drawn before this one
    // to stay beneath it.
    Flush();
    // Whole pixels: copies stay unscaled only when the sizes match exactly.
    Vec2 topLeft = letterbox_.ToPixels(c[1]);
    Vec2 bottomRight = letterbox_.ToPixels(c[3]);
    int x0 = static_cast<int>(std::lround(topLeft.x)),
        y0 = static_cast<int>(std::lround(topLeft.y));
    SDL_Rect dst{x0, y0, static_cast<int>(std::lround(bottomRight.x)) - x0,
                 static_cast<int>(std::lround(bottomRight.y)) - y0};
    // A quad that rounds to nothing, such as one from 10.1 to 10.4, counts as handled; false would
    // have it drawn again as triangles.
    if (dst.w <= 0 || dst.h <= 0) return true;
    ++stats_.quads;
    ++stats_.rects;
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{static_cast<int>(std::lround(uv[1].x * tw)),
                 static_cast<int>(std::lround(uv[1].y * th)), 0, 0};
    // Both ends are rounded and then subtracted: u from 0.25 to 0.75 of 64 texels gives x 16 and
    // width 48 - 16 = 32. A slice thinner than a texel still gets one.
    src.w = std::max(1, static_cast<int>(std::lround(uv[3].x * tw)) - src.x);
    src.h = std::max(1, static_cast<int>(std::lround(uv[0].y * th)) - src.y);
    bool whole = src.x == 0 && src.y == 0 && src.w == tw && src.h == th;
    Scaled* pre = nullptr;
    // Pre-scaled copies hold the whole image, so a part of a texture cannot use one. The size
    // limit keeps one copy's pixels within 2048 * 2048 * 4 bytes, 16 MiB. Text passes no source
    // and is left out.
    if (tex != white_ && whole && source && dst.w <= 2048 && dst.h <= 2048)
        pre = ScaledFor(*source, dst.w, dst.h);

    // A part of a shape that is solid white (the middle of a sliced panel) under an opaque tint
    // draws exactly as a fill of the tint, however it is scaled.
    if (tex != white_ && !text && source && color.a == 255 && SolidWhite(*source, src))
        tex = white_;
    if (soft_.target()) {
        // Straight into the surface; SDL's queue is emptied first so the order holds.
        if (tex == white_) {
            SyncSdl();
            ++stats_.direct;
            soft_.Fill(dst, clip, color);
            return true;
        }
        // The copy has exactly the size of dst, so it goes over pixel for pixel and dst.w is also
        // its row length.
        if (pre) {
            SyncSdl();
            ++stats_.direct;
            soft_.Blit(pre->pixels.data(), dst.w, {0, 0, dst.w, dst.h}, dst.x, dst.y, clip, color);
            return true;
        }
        // Text is rendered at its pixel size; a rounding pixel of difference is no scale.
        if (text && whole && !text->argb.empty() && std::abs(dst.w - text->width) <= 1 &&
            std::abs(dst.h - text->height) <= 1) {
            // Drawn at the text's own size rather than that of dst: a 40 pixel texture in a 41
            // pixel place stays sharp instead of being stretched by one pixel.
            SyncSdl();
            ++stats_.direct;
            soft_.Blit(text->argb.data(), text->width, {0, 0, text->width, text->height}, dst.x,
                       dst.y, clip, color);
            return true;
        }
    }
    ApplyClip(clip);
    // Noted before the SDL calls below, so that the next direct write empties the queue first.
    sdlPending_ = true;
    if (tex == white_) {
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        // An opaque fill gives the same result without blending and spares reading the target.
        SDL_SetRenderDrawBlendMode(renderer_,
                                   color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRect(renderer_, &dst);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }
    // The SDL copy of a pre-scaled shape is made only when SDL draws it: the direct path blits
    // its pixels, and a second copy of every size would only take memory.
    if (pre && !pre->texture) {
        pre->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, pre->width, pre->height);
        if (pre->texture) {
            SDL_UpdateTexture(pre->texture, nullptr, pre->pixels.data(), pre->width * 4);
            SDL_SetTextureBlendMode(pre->texture, SDL_BLENDMODE_BLEND);
        }
    }
    // If the texture could not be created, tex is still the full-size one and SDL scales it during
    // the copy.
    if (pre && pre->texture) {
        tex = pre->texture;
        whole = true;
    }
    // The tint stays on the texture after the copy, so each copy sets its own.
    SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(tex, color.a);
    SDL_RenderCopy(renderer_, tex, whole ? nullptr : &src, &dst);
    return true;
}

// True when every texel of r is opaque white, a value that reads the same in either channel order.
// Rounding in DrawRect can put r one texel past the edge (x 64, width 1 in a 64 wide texture), so
// the bounds are checked before any texel is read. The scan stops at the first other texel.
bool SdlRenderer::SolidWhite(const engine::Texture& t, const SDL_Rect& r) {
    if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > t.width || r.y + r.h > t.height ||
        t.rgba.size() < static_cast<size_t>(t.width) * static_cast<size_t>(t.height))
        return false;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (t.rgba[static_cast<size_t>(y) * static_cast<size_t>(t.width) +
                       static_cast<size_t>(x)] != 0xFFFFFFFFu)
                return false;
    return true;
}

// SDL queues its drawing and runs it later. Without this flush, commands queued earlier would land
// on top of pixels written straight into the surface after them.
void SdlRenderer::SyncSdl() {
    if (!sdlPending_) return;
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
}

// Hands the collected triangles to SDL in one call. It must run before batchTexture_ or batchClip_
// changes, since both are read here for all of the waiting vertices. An empty batch costs nothing,
// so callers need not check.
void SdlRenderer::Flush() {
    if (indices_.empty()) return;
    ApplyClip(batchClip_);
    // Vertex colours tint the batch; a copy may have left the texture modulated.
    if (batchTexture_) {
        SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(batchTexture_, 255);
    }
    sdlPending_ = true;
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.batches;
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::AddQuad(SDL_Texture* tex, const SDL_Rect& clip, const Vec2 corners[4],
                          const Vec2 uv[4], SDL_Color color) {
    // The direct path maps a tapered quad bilinearly by itself; cut up, its pieces' smoothed
    // edges would show as seams.
    if (!IsTapered(corners) || (soft_.target() && softSource_.pixels)) {
        AddPiece(tex, clip, corners, uv, color);
        return;
    }
    // This vector is reused between calls; it is emptied so that the pieces of an earlier quad are
    // not drawn again.
    tapered_.clear();
    SplitTaperedQuad(corners, uv, tapered_);
    for (const QuadPiece& p : tapered_)
        AddPiece(tex, clip, p.corners, p.uv, color);
}

void SdlRenderer::AddPiece(SDL_Texture* tex, const SDL_Rect& clip, const Vec2 corners[4],
                           const Vec2 uv[4], SDL_Color color) {
    if (soft_.target() && softSource_.pixels) {
        // SDL's software triangles take the nearest texel: turned edges come out in stairs.
        Flush();
        // The order matters: Flush moves the batch into SDL's queue, then this runs the queue. The
        // other way round, the batch would stay queued and cover this quad.
        SyncSdl();
        float px[4][2], t[4][2];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = letterbox_.ToPixels(corners[i]);
            px[i][0] = p.x;
            px[i][1] = p.y;
            t[i][0] = uv[i].x;
            t[i][1] = uv[i].y;
        }
        soft_.DrawQuad(softSource_, px, t, clip, color);
        ++stats_.quads;
        ++stats_.direct;
        return;
    }
    // A batch shares one texture and one clip. The old batch is flushed before the two are
    // replaced; in a fresh batch the flush does nothing.
    if (tex != batchTexture_ || !SameRect(clip, batchClip_)) {
        Flush();
        batchTexture_ = tex;
        batchClip_ = clip;
    }
    // Indices count from the start of the batch: a second plain quad has base 4 and gives 4, 5, 6
    // and 4, 6, 7. Taking the size works after a fan as well, which adds five vertices.
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        Vec2 p = letterbox_.ToPixels(corners[i]);
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, color, {uv[i].x, uv[i].y}});
    }
    // SDL's software renderer draws two triangles that make an upright rectangle as a plain
    // copy of the texture, which loses a quarter turn (a vertical hint band's chevrons would
    // point sideways). A fan of four round the centre is never taken for a rectangle.
    constexpr float kEps = 1e-3f;
    // After a quarter turn the side from corner 0 to 1 runs level and the side from 0 to 3 runs
    // upright. The last test leaves out a quad with no length.
    const bool quarterTurn = std::fabs(corners[1].y - corners[0].y) < kEps &&
                             std::fabs(corners[3].x - corners[0].x) < kEps &&
                             std::fabs(corners[1].x - corners[0].x) > kEps;
    if (quarterTurn) {
        // The centre is the middle of a diagonal, in position and in texture alike; it becomes
        // vertex 4, shared by all four triangles.
        Vec2 p = letterbox_.ToPixels((corners[0] + corners[2]) * 0.5f);
        Vec2 t = (uv[0] + uv[2]) * 0.5f;
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, color, {t.x, t.y}});
        for (int k : {4, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0})
            indices_.push_back(base + k);
    } else {
        for (int k : {0, 1, 2, 0, 2, 3})
            indices_.push_back(base + k);
    }
    ++stats_.quads;
}

void SdlRenderer::DrawText(const engine::DrawCmd& cmd, const SDL_Rect& clip) {
    // The font size is in canvas units: 30 at a letterbox scale of 1.5 is rendered at 45 pixels.
    int pixelSize = static_cast<int>(std::lround(cmd.fontSize * letterbox_.scale));
    const TextTexture* tt = text_.Get(cmd.text, pixelSize, cmd.bold);
    if (!tt) return;
    // The box's own size when known: a label turned out of the screen plane arrives with
    // foreshortened corners, and its text must shrink with them.
    float boxW = cmd.boxSize.x > 0 ? cmd.boxSize.x : (cmd.corners[3] - cmd.corners[0]).Length();
    float boxH = cmd.boxSize.y > 0 ? cmd.boxSize.y : (cmd.corners[1] - cmd.corners[0]).Length();
    // The texture was rendered at output resolution (or at a size step, scaled): its size in
    // canvas units.
    if (tt->scale != 1) ++stats_.scaledTexts;
    // Pixels back to canvas units: a 90 pixel texture at scale 1.5 is 60 units wide. ToPixels
    // later multiplies by the same scale, so upright text lands at its rendered size and DrawRect
    // can blit it unscaled.
    float textW = static_cast<float>(tt->width) * tt->scale / letterbox_.scale;
    float textH = static_cast<float>(tt->height) * tt->scale / letterbox_.scale;
    Vec2 quad[4];
    PlaceText(cmd.corners, boxW, boxH, textW, textH, cmd.align, quad);
    static constexpr Vec2 kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    SDL_Color c{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b), ToByte(cmd.color.a)};
    if (!rectFastPath || !DrawRect(tt->texture, nullptr, tt, quad, kUv, c, clip)) {
        // softSource_ tells AddPiece which pixels to draw directly. It only borrows them from the
        // text entry, so it is cleared again after the quad. The last field is false for these
        // argb pixels and true for the registry's rgba ones in Draw.
        softSource_ = {};
        if (!tt->argb.empty()) softSource_ = {tt->argb.data(), tt->width, tt->height, false};
        AddQuad(tt->texture, clip, quad, kUv, c);
        softSource_ = {};
    }
    ++stats_.texts;
}

// Paints the commands in list order, later ones on top. Upright quads try DrawRect first when
// rectFastPath is on; the rest go through AddQuad, either straight into the surface or into a
// batch that Flush ends. The result is not shown until Present.
void SdlRenderer::Draw(const engine::DrawList& list, const engine::TextureRegistry& textures) {
    stats_ = {};
    ++frame_;
    text_.SetFrame(list.frame);
    scaledMadeThisFrame_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // No real clip has a negative size, so the first ApplyClip of the frame always reaches SDL.
    currentClip_ = {-1, -1, -1, -1};
    // The direct path needs the surface the software renderer draws into.
    soft_.Bind(nullptr);
    if (rectFastPath) {
        // The window surface is asked for on every frame, since SDL replaces it when the window is
        // resized. One whose size differs from the letterbox is left unbound, and the frame is
        // then drawn through SDL alone.
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        SDL_Surface* surface = softTarget_ ? softTarget_
                               : window    ? SDL_GetWindowSurface(window)
                                           : nullptr;
        if (surface && surface->w == letterbox_.outputWidth &&
            surface->h == letterbox_.outputHeight)
            soft_.Bind(surface);
    }
    sdlPending_ = false;
    SDL_Rect all{0, 0, letterbox_.outputWidth, letterbox_.outputHeight};
    // A list that starts with an opaque background over the canvas paints the whole output with
    // it (quads that cover the canvas cover the output): nothing needs clearing first.
    const bool covered = !list.cmds.empty() && list.cmds.front().color.a >= 1 &&
                         letterbox_.Covers(list.cmds.front());
    if (!covered) {
        SDL_SetRenderDrawColor(renderer_, barColor.r, barColor.g, barColor.b, 255);
        if (soft_.target()) {
            soft_.Fill(all, all, SDL_Color{barColor.r, barColor.g, barColor.b, 255});
        } else {
            SDL_RenderClear(renderer_);
            // The clear is only queued, so it counts as pending; a direct write that did not flush
            // it first would be wiped when the queue runs.
            sdlPending_ = true;
        }
    }
    Vec2 output[4];
    letterbox_.OutputCorners(output);
    // Forgets the last frame's texture, which may have been destroyed since; the first batched
    // quad then sets texture and clip anew.
    batchTexture_ = nullptr;
    for (const engine::DrawCmd& cmd : list.cmds) {
        if (cmd.color.a <= 0) continue;
        const bool whole = letterbox_.Covers(cmd);
        // A quad that covers the canvas is stretched over the whole output, bars included, so it
        // needs the full clip; ClipFor would cut it off at the canvas edge.
        SDL_Rect clip = whole ? all : ClipFor(cmd);
        if (clip.w <= 0 || clip.h <= 0) continue;
        const Vec2* corners = whole ? output : cmd.corners;
        if (cmd.kind == engine::DrawCmd::Kind::Text) {
            DrawText(cmd, clip);
            continue;
        }
        SDL_Texture* tex = TextureFor(cmd.texture, textures);
        if (!tex) continue;
        SDL_Color c{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b),
                    ToByte(cmd.color.a)};
        const engine::Texture* source = textures.Get(cmd.texture);
        // What TextureFor drew for a missing name or none.
        const engine::Texture* pixels = source ? source : textures.Get("white");
        if (rectFastPath && DrawRect(tex, source, nullptr, corners, cmd.uv, c, clip)) continue;
        softSource_ = {};
        if (pixels && pixels->rgba.size() ==
                          static_cast<size_t>(pixels->width) * static_cast<size_t>(pixels->height))
            softSource_ = {pixels->rgba.data(), pixels->width, pixels->height, true};
        if (NeedsRepeatSplit(cmd.uv)) {
            // pieces_ must stay separate from tapered_: AddQuad empties and refills tapered_ while
            // this loop is still walking through pieces_.
            pieces_.clear();
            SplitRepeatedQuad(corners, cmd.uv, pieces_);
            for (const QuadPiece& p : pieces_)
                AddQuad(tex, clip, p.corners, p.uv, c);
        } else {
            AddQuad(tex, clip, corners, cmd.uv, c);
        }
        softSource_ = {};
    }
    // Draws the last batch, which no later change of texture or clip would push out. The clip
    // comes off afterwards, so what is drawn next, such as the frame rate, is not cut.
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    currentClip_ = {-1, -1, -1, -1};
}

// Goes over the finished picture, so it belongs after Draw and before Present. Nothing is drawn
// unless both lines could be rendered.
void SdlRenderer::DrawFrameRate(const std::string& fpsLine, const std::string& intervalLine) {
    // Never below 12 pixels, to stay readable in a small window: a scale of 0.3 would give 9.
    int size = std::max(12, static_cast<int>(std::lround(30 * letterbox_.scale)));
    const TextTexture* ta = text_.Get(fpsLine, size, false);
    if (!ta) return;
    TextTexture a = *ta;  // copied: the next Get may evict it
    const TextTexture* tb = text_.Get(intervalLine, size, false);
    if (!tb) return;
    TextTexture b = *tb;
    int pad = size / 3;
    int x = static_cast<int>(letterbox_.offsetX) + pad;
    int y = static_cast<int>(letterbox_.offsetY) + pad;
    // The panel reaches half a pad past the text on each side: at size 30 the pad is 10, so it
    // starts 5 pixels before the text and is 10 wider than the longer line.
    SDL_Rect back{x - pad / 2, y - pad / 2, std::max(a.width, b.width) + pad,
                  a.height + b.height + pad};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 150);
    SDL_RenderFillRect(renderer_, &back);
    SDL_Rect ra{x, y, a.width, a.height};
    SDL_RenderCopy(renderer_, a.texture, nullptr, &ra);
    SDL_Rect rb{x, y + a.height, b.width, b.height};
    SDL_RenderCopy(renderer_, b.texture, nullptr, &rb);
}

void SdlRenderer::Present() {
    SDL_RenderPresent(renderer_);
}

// Reads the picture as rows of r, g, b, a bytes without padding; 100 by 50 gives 20000 bytes. Call
// it before Present, after which SDL no longer guarantees what the back buffer holds. Width and
// height are overwritten even when it returns false.
bool SdlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                width * 4) == 0;
}

}  // namespace platform
