// SdlRenderer.cpp: texture upload, batching by texture and clip, text placement.
#include "platform/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Services.h"
#include "platform/sdl/TextLayout.h"

namespace platform {

using engine::Vec2;

namespace {

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(engine::Clamp01(v) * 255.0f));
}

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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), text_(renderer, std::move(fontPath)) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    UpdateOutputSize();
}

SdlRenderer::~SdlRenderer() {
    for (auto& [name, u] : uploaded_)
        SDL_DestroyTexture(u.texture);
}

void SdlRenderer::UpdateOutputSize() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (w != letterbox_.outputWidth || h != letterbox_.outputHeight)
        letterbox_ = Letterbox::Fit(w, h);
}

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
    Uploaded& u = uploaded_[t->name];
    if (u.texture && u.version == t->version) return u.texture;
    if (u.texture && (u.width != t->width || u.height != t->height)) {
        SDL_DestroyTexture(u.texture);
        u.texture = nullptr;
    }
    if (!u.texture) {
        u.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                      t->width, t->height);
        if (!u.texture) return nullptr;
        SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(u.texture, SDL_ScaleModeLinear);
        u.width = t->width;
        u.height = t->height;
    }
    SDL_UpdateTexture(u.texture, nullptr, t->rgba.data(), t->width * 4);
    u.version = t->version;
    return u.texture;
}

SDL_Rect SdlRenderer::ClipFor(const engine::DrawCmd& cmd) const {
    // Nothing is drawn in the bars, even a cell flying off the canvas.
    engine::Rect area = letterbox_.CanvasArea();
    if (cmd.clipped) area = area.Intersect(letterbox_.ToPixels(cmd.clip));
    return RoundRect(area);
}

void SdlRenderer::Flush() {
    if (indices_.empty()) return;
    if (!SameRect(batchClip_, currentClip_)) {
        SDL_RenderSetClipRect(renderer_, &batchClip_);
        currentClip_ = batchClip_;
    }
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++stats_.batches;
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::AddQuad(SDL_Texture* tex, const SDL_Rect& clip, const Vec2 corners[4],
                          const Vec2 uv[4], SDL_Color color) {
    if (tex != batchTexture_ || !SameRect(clip, batchClip_)) {
        Flush();
        batchTexture_ = tex;
        batchClip_ = clip;
    }
    int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        Vec2 p = letterbox_.ToPixels(corners[i]);
        vertices_.push_back(SDL_Vertex{{p.x, p.y}, color, {uv[i].x, uv[i].y}});
    }
    for (int k : {0, 1, 2, 0, 2, 3})
        indices_.push_back(base + k);
    ++stats_.quads;
}

void SdlRenderer::DrawText(const engine::DrawCmd& cmd, const SDL_Rect& clip) {
    int pixelSize = static_cast<int>(std::lround(cmd.fontSize * letterbox_.scale));
    const TextTexture* tt = text_.Get(cmd.text, pixelSize, cmd.bold);
    if (!tt) return;
    // The box's own size when known: a label turned out of the screen plane arrives with
    // foreshortened corners, and its text must shrink with them.
    float boxW = cmd.boxSize.x > 0 ? cmd.boxSize.x : (cmd.corners[3] - cmd.corners[0]).Length();
    float boxH = cmd.boxSize.y > 0 ? cmd.boxSize.y : (cmd.corners[1] - cmd.corners[0]).Length();
    // The texture was rendered at output resolution: its size in canvas units.
    float textW = static_cast<float>(tt->width) / letterbox_.scale;
    float textH = static_cast<float>(tt->height) / letterbox_.scale;
    Vec2 quad[4];
    PlaceText(cmd.corners, boxW, boxH, textW, textH, cmd.align, quad);
    static constexpr Vec2 kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    SDL_Color c{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b), ToByte(cmd.color.a)};
    AddQuad(tt->texture, clip, quad, kUv, c);
    ++stats_.texts;
}

void SdlRenderer::Draw(const engine::DrawList& list, const engine::TextureRegistry& textures) {
    stats_ = {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    currentClip_ = {-1, -1, -1, -1};
    SDL_SetRenderDrawColor(renderer_, barColor.r, barColor.g, barColor.b, barColor.a);
    SDL_RenderClear(renderer_);
    batchTexture_ = nullptr;
    for (const engine::DrawCmd& cmd : list.cmds) {
        if (cmd.color.a <= 0) continue;
        SDL_Rect clip = ClipFor(cmd);
        if (clip.w <= 0 || clip.h <= 0) continue;
        if (cmd.kind == engine::DrawCmd::Kind::Text) {
            DrawText(cmd, clip);
            continue;
        }
        SDL_Texture* tex = TextureFor(cmd.texture, textures);
        if (!tex) continue;
        SDL_Color c{ToByte(cmd.color.r), ToByte(cmd.color.g), ToByte(cmd.color.b),
                    ToByte(cmd.color.a)};
        if (NeedsRepeatSplit(cmd.uv)) {
            pieces_.clear();
            SplitRepeatedQuad(cmd.corners, cmd.uv, pieces_);
            for (const QuadPiece& p : pieces_)
                AddQuad(tex, clip, p.corners, p.uv, c);
        } else {
            AddQuad(tex, clip, cmd.corners, cmd.uv, c);
        }
    }
    Flush();
    SDL_RenderSetClipRect(renderer_, nullptr);
    currentClip_ = {-1, -1, -1, -1};
}

void SdlRenderer::DrawFrameRate(double fps, double intervalMs) {
    double now = SDL_GetTicks64() / 1000.0;
    if (fpsShownAt_ < 0 || now - fpsShownAt_ >= 0.5) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "FPS: %.1f", fps);
        fpsText_ = buf;
        std::snprintf(buf, sizeof buf, "间隔: %.1f ms", intervalMs);
        intervalText_ = buf;
        fpsShownAt_ = now;
    }
    int size = std::max(12, static_cast<int>(std::lround(30 * letterbox_.scale)));
    const TextTexture* ta = text_.Get(fpsText_, size, false);
    if (!ta) return;
    TextTexture a = *ta;  // copied: the next Get may evict it
    const TextTexture* tb = text_.Get(intervalText_, size, false);
    if (!tb) return;
    TextTexture b = *tb;
    int pad = size / 3;
    int x = static_cast<int>(letterbox_.offsetX) + pad;
    int y = static_cast<int>(letterbox_.offsetY) + pad;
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

bool SdlRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(),
                                width * 4) == 0;
}

}  // namespace platform
