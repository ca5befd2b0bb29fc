// SoftCanvas.cpp: integer blending with a rounding division by 255, two channels at a time.
#include "platform/sdl/SoftCanvas.h"

#include <algorithm>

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

}  // namespace platform
