// SoftCanvas.h: the operations that make up nearly every frame on the software renderer, done
// straight into the target surface: filling a rectangle and copying tinted pixels unscaled (SDL's
// general blitter spends several times longer per pixel and per call on them), and drawing a
// turned or tapered quad smoothly (SDL's triangles sample the nearest texel and leave stairs).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

class SoftCanvas {
  public:
    // False when the surface's pixel layout is not a 32-bit one this class writes.
    bool Bind(SDL_Surface* target);
    SDL_Surface* target() const { return target_; }

    // Alpha blending as SDL_BLENDMODE_BLEND does it; colours are 0..255.
    void Fill(const SDL_Rect& rect, const SDL_Rect& clip, SDL_Color color);
    // src: ARGB8888 pixels (pitch in pixels). Copies the srcRect part to (x, y), each pixel
    // multiplied by color (as a texture's colour and alpha modulation), then blended.
    void Blit(const uint32_t* src, int pitch, const SDL_Rect& srcRect, int x, int y,
              const SDL_Rect& clip, SDL_Color color);

    // Pixels a turned quad samples: 32 bits each, width x height, with alpha in the top byte and
    // red in byte 2 (ARGB) or byte 0 (ABGR, the texture registry's order).
    struct Source {
        const uint32_t* pixels = nullptr;
        int width = 0, height = 0;
        bool abgr = false;
    };
    // Draws a convex quad (corners in output pixels, texture coordinates 0..1 with v = 0 at the
    // top) with bilinear sampling, its edges covered by the share of each pixel they cross, each
    // sample multiplied by color, then blended.
    void DrawQuad(const Source& src, const float corners[4][2], const float uv[4][2],
                  const SDL_Rect& clip, SDL_Color color);

  private:
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target_->pixels) +
                                           static_cast<ptrdiff_t>(y) * target_->pitch);
    }
    // Packs r, g, b, a into the surface's layout.
    uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) const {
        return swapRB_ ? (a << 24) | (b << 16) | (g << 8) | r
                       : (a << 24) | (r << 16) | (g << 8) | b;
    }
    SDL_Surface* target_ = nullptr;
    bool swapRB_ = false;  // ABGR layouts
    bool hasAlpha_ = true;
};

}  // namespace platform
