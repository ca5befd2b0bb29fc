// SoftCanvasTest.cpp: the direct fill and copy give exactly the channel-by-channel blend, in
// every surface layout, for all coverages and tints (the screenshots depend on the last bit).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/sdl/SoftCanvas.h"

namespace {

uint32_t Div255(uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

struct Layout {
    Uint32 format;
    bool hasAlpha;
    bool swapRB;  // red in the low byte
};

// One destination pixel blended channel by channel: colour c (0..255) at coverage a. A layout
// without alpha reads the destination as opaque (and is written opaque).
uint32_t Reference(uint32_t d, const Layout& l, uint32_t cr, uint32_t cg, uint32_t cb, uint32_t a) {
    auto pack = [&](uint32_t r, uint32_t g, uint32_t b, uint32_t al) {
        return l.swapRB ? al << 24 | b << 16 | g << 8 | r : al << 24 | r << 16 | g << 8 | b;
    };
    if (a == 255) return pack(cr, cg, cb, 255);
    const uint32_t dr = l.swapRB ? d & 0xFF : (d >> 16) & 0xFF;
    const uint32_t dg = (d >> 8) & 0xFF;
    const uint32_t db = l.swapRB ? (d >> 16) & 0xFF : d & 0xFF;
    const uint32_t da = l.hasAlpha ? d >> 24 : 255;
    const uint32_t ia = 255 - a;
    return pack(Div255(cr * a + dr * ia), Div255(cg * a + dg * ia), Div255(cb * a + db * ia),
                a + Div255(da * ia));
}

TEST(SoftCanvas, FillAndCopyBlendExactlyAsChannelByChannel) {
    std::mt19937 rng(255);
    auto byte = [&] {
        return static_cast<uint32_t>(std::uniform_int_distribution<int>(0, 255)(rng));
    };
    const Layout layouts[] = {{SDL_PIXELFORMAT_ARGB8888, true, false},
                              {SDL_PIXELFORMAT_RGB888, false, false},
                              {SDL_PIXELFORMAT_ABGR8888, true, true},
                              {SDL_PIXELFORMAT_BGR888, false, true}};
    constexpr int kW = 256, kH = 8;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(SDL_GetPixelFormatName(layout.format));
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, layout.format);
        ASSERT_NE(surface, nullptr);
        platform::SoftCanvas canvas;
        ASSERT_TRUE(canvas.Bind(surface));
        auto* px = static_cast<uint32_t*>(surface->pixels);
        const int stride = surface->pitch / 4;
        std::vector<uint32_t> before(static_cast<size_t>(stride * kH));
        auto fillRandom = [&] {
            for (auto& p : before)
                p = byte() | byte() << 8 | byte() << 16 | byte() << 24;
            std::copy(before.begin(), before.end(), px);
        };
        // Source: white or coloured, with coverage 0, 255 or anything between, in runs; the part
        // copied ends each row transparent, where a copy must stop at its own edge.
        std::vector<uint32_t> src(static_cast<size_t>(kW * kH));
        for (size_t i = 0; i < src.size(); ++i) {
            const size_t col = i % kW;
            const uint32_t kind = col >= kW - 6    ? 1  // past the part copied below: opaque
                                  : col >= kW - 12 ? 0
                                                   : static_cast<uint32_t>(i / 3 % 4);
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : byte();
            const uint32_t rgb = i % 5 == 0 ? (byte() | byte() << 8 | byte() << 16) : 0xFFFFFFu;
            src[i] = a << 24 | rgb;
        }
        for (uint32_t tintAlpha : {255u, 200u, 1u}) {
            const SDL_Color tint{static_cast<Uint8>(byte()), static_cast<Uint8>(byte()),
                                 static_cast<Uint8>(byte()), static_cast<Uint8>(tintAlpha)};
            fillRandom();
            // An even-width part copied two pixels in: the pixels around it stay as they were.
            constexpr int kX = 2, kPart = kW - 6;
            canvas.Blit(src.data(), kW, {0, 0, kPart, kH}, kX, 0, {0, 0, kW, kH}, tint);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const bool inside = x >= kX && x < kX + kPart;
                    const uint32_t p = inside ? src[static_cast<size_t>(y * kW + x - kX)] : 0;
                    const uint32_t d = before[static_cast<size_t>(y * stride + x)];
                    uint32_t a = p >> 24;
                    if (tint.a != 255) a = Div255(a * tint.a);
                    const uint32_t want =
                        a == 0 ? d
                               : Reference(d, layout, Div255(((p >> 16) & 0xFF) * tint.r),
                                           Div255(((p >> 8) & 0xFF) * tint.g),
                                           Div255((p & 0xFF) * tint.b), a);
                    ASSERT_EQ(px[y * stride + x], want) << "copy at " << x << "," << y;
                }
            fillRandom();
            canvas.Fill({0, 0, kW, kH}, {0, 0, kW, kH}, tint);
            for (int i = 0; i < stride * kH; ++i) {
                if (i % stride >= kW) continue;
                const uint32_t want = Reference(before[static_cast<size_t>(i)], layout, tint.r,
                                                tint.g, tint.b, tint.a);
                ASSERT_EQ(px[i], want) << "fill at " << i;
            }
        }
        SDL_FreeSurface(surface);
    }
}

}  // namespace
