// PngWriterTest.cpp: the PNG files read back with an independent decoder (SDL_image), with
// zlib's deflate and with our own.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "platform/common/PngWriter.h"
#include "platform/sdl/ZlibDeflate.h"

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

// Test images: what screenshots hold (flat areas, edges, gradients) and what defeats
// compression (noise), at sizes that cross the deflater's block and window limits.
std::vector<uint8_t> Image(const std::string& kind, int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                      4];
            if (kind == "pattern") {
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(y);
                p[2] = static_cast<uint8_t>(x ^ y);
                p[3] = static_cast<uint8_t>(255 - (x + y) % 256);
            } else if (kind == "screen") {
                // A background with rounded-looking tiles of nine colours and a soft gradient.
                bool tile = (x % 60) > 6 && (y % 60) > 6;
                int digit = (x / 60 + y / 60 * 7) % 9;
                p[0] = static_cast<uint8_t>(tile ? 40 + digit * 20 : 245);
                p[1] = static_cast<uint8_t>(tile ? 200 - digit * 15 : 240 - y * 20 / h);
                p[2] = static_cast<uint8_t>(tile ? 90 + digit * 10 : 230);
                p[3] = 255;
            } else {  // noise
                for (int k = 0; k < 4; ++k) {
                    seed = seed * 1103515245u + 12345u;
                    p[k] = static_cast<uint8_t>(seed >> 23);
                }
            }
        }
    return rgba;
}

TEST(PngWriter, BothDeflatersDecodeToTheSamePixels) {
    struct Case {
        const char* kind;
        int w, h;
    } cases[] = {{"pattern", 300, 200}, {"screen", 540, 960}, {"noise", 257, 131},
                 {"screen", 1, 1},      {"noise", 1, 300},    {"screen", 3000, 4}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> rgba = Image(c.kind, c.w, c.h);
        for (platform::Deflater deflate : {platform::SmallDeflate, platform::ZlibDeflate}) {
            const char* name = deflate == platform::SmallDeflate ? "small" : "zlib";
            Decoded d = Decode(platform::EncodePng(c.w, c.h, rgba, deflate));
            ASSERT_EQ(d.w, c.w) << c.kind << " " << name;
            ASSERT_EQ(d.h, c.h) << c.kind << " " << name;
            EXPECT_TRUE(d.rgba == rgba) << c.kind << " " << c.w << "x" << c.h << " " << name;
        }
    }
}

TEST(PngWriter, AScreenCompressesToAFewPerCentOfItsPixels) {
    const std::vector<uint8_t> rgba = Image("screen", 540, 960);
    const size_t small = platform::EncodePng(540, 960, rgba).size();
    const size_t zlib = platform::EncodePng(540, 960, rgba, platform::ZlibDeflate).size();
    EXPECT_LT(zlib, rgba.size() / 50) << zlib;
    EXPECT_LT(small, rgba.size() / 50) << small;
    // Noise cannot shrink, and must not grow by more than the blocks' headers.
    const std::vector<uint8_t> noise = Image("noise", 200, 200);
    EXPECT_LT(platform::EncodePng(200, 200, noise).size(), noise.size() * 103 / 100);
}

// The small deflater read back by zlib itself, on what stresses its parts: nothing, one byte,
// runs longer than a match, repeats at the window's far end, and more symbols than a block
// holds.
TEST(PngWriter, TheSmallDeflaterIsReadByZlib) {
    std::vector<std::pair<const char*, std::vector<uint8_t>>> inputs;
    inputs.push_back({"empty", {}});
    inputs.push_back({"one byte", {7}});
    inputs.push_back({"a run", std::vector<uint8_t>(100000, 0)});
    std::vector<uint8_t> far(32768 + 300);
    for (size_t i = 0; i < 300; ++i)
        far[i] = far[i + 32768] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t i = 300; i < 32768; ++i)
        far[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
    inputs.push_back({"a repeat 32768 back", far});
    std::vector<uint8_t> mixed(300000);
    uint32_t seed = 99;
    for (size_t i = 0; i < mixed.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        mixed[i] =
            (i / 1000) % 2 ? static_cast<uint8_t>(seed >> 29) : static_cast<uint8_t>(seed >> 24);
    }
    inputs.push_back({"many blocks", mixed});
    for (const auto& [name, bytes] : inputs) {
        std::vector<uint8_t> z = platform::SmallDeflate(bytes);
        std::vector<uint8_t> back(bytes.size() + 1);
        uLongf size = static_cast<uLongf>(back.size());
        ASSERT_EQ(uncompress(back.data(), &size, z.data(), static_cast<uLong>(z.size())), Z_OK)
            << name;
        back.resize(size);
        EXPECT_TRUE(back == bytes) << name;
    }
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
