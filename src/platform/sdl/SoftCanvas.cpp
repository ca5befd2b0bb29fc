// SoftCanvas.cpp: integer blending with a rounding division by 255.
#include "platform/sdl/SoftCanvas.h"

#include <algorithm>

namespace platform {

namespace {

// x / 255, rounded, for x in 0..65025.
inline uint32_t Div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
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
    const uint32_t sr = c.r * a, sg = c.g * a, sb = c.b * a;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* d = Row(y) + r.x;
        for (int i = 0; i < r.w; ++i) {
            uint32_t p = d[i];
            uint32_t dr = swapRB_ ? p & 0xFF : (p >> 16) & 0xFF;
            uint32_t dg = (p >> 8) & 0xFF;
            uint32_t db = swapRB_ ? (p >> 16) & 0xFF : p & 0xFF;
            uint32_t da = hasAlpha_ ? p >> 24 : 255;
            d[i] = Pack(Div255(sr + dr * ia), Div255(sg + dg * ia), Div255(sb + db * ia),
                        a + Div255(da * ia));
        }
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
    for (int row = r.y; row < r.y + r.h; ++row) {
        const uint32_t* s =
            src + static_cast<ptrdiff_t>(srcRect.y + row - y) * pitch + (srcRect.x + r.x - x);
        uint32_t* d = Row(row) + r.x;
        for (int i = 0; i < r.w; ++i) {
            uint32_t p = s[i];
            uint32_t sa = p >> 24;
            if (sa == 0) continue;
            uint32_t a = ma == 255 ? sa : Div255(sa * ma);
            if (a == 0) continue;
            uint32_t cr = mr, cg = mg, cb = mb;
            if ((p & 0xFFFFFFu) != 0xFFFFFFu) {
                cr = Div255(((p >> 16) & 0xFF) * mr);
                cg = Div255(((p >> 8) & 0xFF) * mg);
                cb = Div255((p & 0xFF) * mb);
                if (a == 255) {
                    d[i] = Pack(cr, cg, cb, 255);
                    continue;
                }
            } else if (a == 255) {
                d[i] = opaque;
                continue;
            }
            uint32_t q = d[i], ia = 255 - a;
            uint32_t dr = swapRB_ ? q & 0xFF : (q >> 16) & 0xFF;
            uint32_t dg = (q >> 8) & 0xFF;
            uint32_t db = swapRB_ ? (q >> 16) & 0xFF : q & 0xFF;
            uint32_t da = hasAlpha_ ? q >> 24 : 255;
            d[i] = Pack(Div255(cr * a + dr * ia), Div255(cg * a + dg * ia),
                        Div255(cb * a + db * ia), a + Div255(da * ia));
        }
    }
}

}  // namespace platform
