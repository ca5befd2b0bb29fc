// SdlRenderer.h: draws the engine's draw list with SDL_RenderGeometry: tinted textured quads in
// batches, mask clip rectangles, repeated textures split at their seams, cached text, and the
// developer frame-rate display.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Textures.h"
#include "platform/common/Letterbox.h"
#include "platform/common/RepeatSplit.h"
#include "platform/sdl/SoftCanvas.h"
#include "platform/sdl/TextCache.h"

namespace platform {

// What the renderer holds in memory, in bytes (SDL's own copies of textures counted as their
// pixels: the software renderer keeps them in system memory).
struct RenderMemory {
    size_t textures = 0;  // the registry's textures as uploaded
    size_t scaled = 0;    // pre-scaled shapes for the software renderer, with their SDL copies
    size_t text = 0;      // rasters of text runs
    size_t Total() const { return textures + scaled + text; }
};

struct RenderStats {
    size_t quads = 0;        // quads sent (after splitting)
    size_t texts = 0;        // text runs drawn
    size_t batches = 0;      // SDL_RenderGeometry calls
    size_t rects = 0;        // axis-aligned quads drawn as plain copies or fills
    size_t direct = 0;       // of those, written straight into the surface
    size_t scaledTexts = 0;  // texts drawn from a raster of another size (exact a frame later)
};

class SdlRenderer {
  public:
    SdlRenderer(SDL_Renderer* renderer, std::string fontPath);
    SdlRenderer(SDL_Renderer* renderer, FontFiles fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Reads the output size; call once a frame (the window may have been resized).
    void UpdateOutputSize();
    // The canvas takes the output's shape (CanvasFor) instead of the 1080 x 1920 reference; the
    // next UpdateOutputSize applies a change.
    void SetFollowsOutputShape(bool on) {
        followsOutputShape_ = on;
        letterbox_.outputWidth = 0;
    }
    const Letterbox& letterbox() const { return letterbox_; }

    // Clears and draws the list; does not present.
    void Draw(const engine::DrawList& list, const engine::TextureRegistry& textures);
    // The frame-rate display, drawn over everything in the top-left corner.
    // The developer's frame-rate display: two lines in output pixels at the top-left, on a dark
    // backing.
    void DrawFrameRate(const std::string& fpsLine, const std::string& intervalLine);
    void Present();

    // The current back buffer as RGBA rows, top first. False when it cannot be read.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    const RenderStats& stats() const { return stats_; }
    RenderMemory Memory() const;
    TextCache& text() { return text_; }

    // Axis-aligned quads as plain copies and fills: on the software renderer these cost a
    // fraction of a triangle's rasterising. On by default there, off elsewhere.
    bool rectFastPath = false;

    // For a software renderer made on a surface (SDL_CreateSoftwareRenderer): that surface, so
    // the direct path can write to it. Window renderers find their surface themselves.
    void SetSoftwareTarget(SDL_Surface* surface) { softTarget_ = surface; }

    // The colour of the bars around the canvas when the scene has no opaque background (with
    // one, the bars take its colour).
    SDL_Color barColor{18, 18, 22, 255};

  private:
    struct Uploaded {
        SDL_Texture* texture = nullptr;
        int version = -1;
        int width = 0, height = 0;
    };
    SDL_Texture* white_ = nullptr;  // the registry's plain texture: drawn as fills
    SoftCanvas soft_;               // bound for the frame when the direct path can be used
    // The pixels of the quad being added, for drawing turned quads smoothly on the direct path.
    SoftCanvas::Source softSource_;
    SDL_Surface* softTarget_ = nullptr;
    bool sdlPending_ = false;  // SDL holds queued drawing not yet in the surface
    struct Scaled {
        SDL_Texture* texture = nullptr;
        std::vector<uint32_t> pixels;  // ARGB8888, for direct copies
        int width = 0, height = 0;
        int version = -1;
        uint64_t lastUse = 0;
    };
    // Pre-scaled shapes for the software renderer, by (name, width, height); bounded.
    std::map<std::tuple<std::string, int, int>, Scaled> scaled_;
    uint64_t frame_ = 0;
    int scaledMadeThisFrame_ = 0;
    static constexpr size_t kMaxScaled = 160;
    static constexpr int kMaxScaledPerFrame = 6;  // a size animation must not stall a frame
    SDL_Texture* TextureFor(const std::string& name, const engine::TextureRegistry& textures);
    // A tapered quad (seen in perspective) goes in as a grid of pieces.
    void AddQuad(SDL_Texture* tex, const SDL_Rect& clip, const engine::Vec2 corners[4],
                 const engine::Vec2 uv[4], SDL_Color color);
    void AddPiece(SDL_Texture* tex, const SDL_Rect& clip, const engine::Vec2 corners[4],
                  const engine::Vec2 uv[4], SDL_Color color);
    void DrawText(const engine::DrawCmd& cmd, const SDL_Rect& clip);
    void Flush();
    // Draws an axis-aligned quad with a copy or a fill; false when the quad is not one.
    // source: the registry texture behind tex, for a pre-scaled copy; text: the text run's
    // texture with its pixels (null for shapes).
    bool DrawRect(SDL_Texture* tex, const engine::Texture* source, const TextTexture* text,
                  const engine::Vec2 corners[4], const engine::Vec2 uv[4], SDL_Color color,
                  const SDL_Rect& clip);
    // The registry texture at exactly w x h pixels, or null when none may be made now.
    Scaled* ScaledFor(const engine::Texture& source, int w, int h);
    // Whether the part r of the registry texture is opaque white throughout.
    static bool SolidWhite(const engine::Texture& t, const SDL_Rect& r);
    // Runs SDL's queued drawing before pixels are written directly.
    void SyncSdl();
    void ApplyClip(const SDL_Rect& clip);
    SDL_Rect ClipFor(const engine::DrawCmd& cmd) const;

    SDL_Renderer* renderer_;
    TextCache text_;
    Letterbox letterbox_;
    bool followsOutputShape_ = false;
    std::map<std::string, Uploaded> uploaded_;
    std::vector<std::string> missingReported_;

    // The open batch: one texture, one clip rectangle.
    SDL_Texture* batchTexture_ = nullptr;
    SDL_Rect batchClip_{0, 0, 0, 0};
    SDL_Rect currentClip_{-1, -1, -1, -1};
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<QuadPiece> pieces_;
    std::vector<QuadPiece> tapered_;
    RenderStats stats_;

    // Frame-rate texts change twice a second, not every frame.
};

}  // namespace platform
