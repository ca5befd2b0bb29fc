// PngWriterTest.cpp: the PNG files read back with an independent decoder (SDL_image).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/common/PngWriter.h"

namespace {

// Reads pixel (x, y) of a PNG as RGBA through SDL_image.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

Decoded Decode(const std::vector<uint8_t>& png) {
    Decoded d;
    SDL_RWops* rw = SDL_RWFromConstMem(png.data(), static_cast<int>(png.size()));
    SDL_Surface* s = IMG_LoadPNG_RW(rw);
    SDL_RWclose(rw);
    if (!s) return d;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    d.w = c->w;
    d.h = c->h;
    for (int y = 0; y < c->h; ++y) {
        auto* row = static_cast<uint8_t*>(c->pixels) + y * c->pitch;
        d.rgba.insert(d.rgba.end(), row, row + c->w * 4);
    }
    SDL_FreeSurface(c);
    return d;
}

TEST(PngWriter, DecodesToTheSamePixels) {
    // Large enough for several stored blocks (each holds at most 65535 bytes).
    const int w = 300, h = 200;
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(255 - (x + y) % 256);
        }
    Decoded d = Decode(platform::EncodePng(w, h, rgba));
    ASSERT_EQ(d.w, w);
    ASSERT_EQ(d.h, h);
    EXPECT_EQ(d.rgba, rgba);
}

TEST(PngWriter, WritesAFileAndReportsFailures) {
    std::vector<uint8_t> one{10, 20, 30, 255};
    auto dir = std::filesystem::temp_directory_path() / "nm_png_test";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "one.png").string();
    EXPECT_EQ(platform::WritePng(path, 1, 1, one), "");
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    EXPECT_NE(platform::WritePng((dir / "missing" / "x.png").string(), 1, 1, one), "");
    EXPECT_NE(platform::WritePng(path, 2, 1, one), "");  // size does not match the pixels
    std::filesystem::remove_all(dir);
}

}  // namespace
