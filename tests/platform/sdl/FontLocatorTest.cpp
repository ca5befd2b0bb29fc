// FontLocatorTest.cpp: which face draws a text, and bold digits drawn in a real bold face keep
// apart ("66", "1155") where a thickened regular face ran them together.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/FontLocator.h"
#include "platform/sdl/TextCache.h"

namespace {

using platform::FontFace;
using platform::FontFiles;

TEST(FontLocator, ChoosesTheFaceByTheTextsCharacters) {
    const FontFiles all{"cjk.ttc", "latin.otf", "latin-bold.otf", "cjk-bold.ttc", 2};
    const FontFiles cjkOnly{"cjk.ttc", "", "", "", 0};
    struct Case {
        const char* text;
        bool bold;
        const FontFiles* files;
        FontFace want;
    } cases[] = {
        {"1155", true, &all, FontFace::LatinBold},
        {"+3", false, &all, FontFace::Latin},
        {"x12", true, &all, FontFace::LatinBold},
        {"FPS: 60 \xE2\x80\x94", false, &all, FontFace::Latin},  // an em dash stays Latin
        {"最佳:120", false, &all, FontFace::Cjk},
        {"阶段3", true, &all, FontFace::CjkBold},
        {"新纪录！", true, &all, FontFace::CjkBold},
        {"1155", true, &cjkOnly, FontFace::CjkBold},
        {"1155", false, &cjkOnly, FontFace::Cjk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ChooseFace(c.text, c.bold, *c.files), c.want) << c.text;
}

TEST(FontLocator, FindsALatinFamilyWithBothWeights) {
    const FontFiles files = platform::FindFontFiles();
    ASSERT_FALSE(files.cjk.empty()) << "fonts-wqy-microhei is not installed";
    ASSERT_FALSE(files.latin.empty()) << "fonts-inter (or fonts-dejavu-core) is not installed";
    EXPECT_NE(files.latin, files.latinBold);
}

// Chinese bold comes from a bold face of its own where fonts-noto-cjk is installed, not from the
// regular face thickened.
TEST(FontLocator, ChineseBoldIsARealBoldFace) {
    const FontFiles files = platform::FindFontFiles();
    ASSERT_FALSE(files.cjkBold.empty()) << "fonts-noto-cjk is not installed";
    FontFiles thickened = files;
    thickened.cjkBold.clear();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        platform::TextCache real(sdl, files), synthesised(sdl, thickened);
        const platform::TextTexture* a = real.Get("阶段3", 42, true);
        const platform::TextTexture* b = synthesised.Get("阶段3", 42, true);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(a->width != b->width || a->height != b->height || a->argb != b->argb);
        // Regular Chinese stays in the regular face.
        EXPECT_NE(real.Get("阶段3", 42, false), nullptr);
        EXPECT_EQ(real.fontOpens(), 2u);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

// Columns of the texture with no ink at all, between the first and the last inked column.
int InnerGaps(const platform::TextTexture& t) {
    std::vector<bool> ink(static_cast<size_t>(t.width), false);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if ((t.argb[static_cast<size_t>(y * t.width + x)] >> 24) > 40)
                ink[static_cast<size_t>(x)] = true;
    int first = 0, last = t.width - 1;
    while (first < t.width && !ink[static_cast<size_t>(first)])
        ++first;
    while (last > first && !ink[static_cast<size_t>(last)])
        --last;
    int gaps = 0;
    for (int x = first; x <= last; ++x)
        if (!ink[static_cast<size_t>(x)]) ++gaps;
    return gaps;
}

TEST(FontLocator, BoldScoreDigitsStayApart) {
    const FontFiles files = platform::FindFontFiles();
    ASSERT_FALSE(files.latinBold.empty());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        platform::TextCache cache(sdl, files);
        // About the sizes the score block and the game-over count are drawn at, at sizes the
        // cache rasterises exactly.
        for (int size : {42, 56}) {
            for (const char* text : {"66", "1155", "88"}) {
                const platform::TextTexture* t = cache.Get(text, size, true);
                ASSERT_NE(t, nullptr) << text;
                ASSERT_EQ(t->argb.size(),
                          static_cast<size_t>(t->width) * static_cast<size_t>(t->height));
                // Two glyphs that touch leave no empty column between them.
                EXPECT_GE(InnerGaps(*t), 1) << text << " at " << size << " px";
            }
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
