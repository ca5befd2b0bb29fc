// RoundedShapes.cpp: the shared rounded-corner textures and the sliced images drawn from them.
#include "game/scene/RoundedShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Textures.h"
#include "engine/UI.h"

namespace game::shapes {

// Generates the HUD's shapes in code: rounded and raised boxes, soft shadows, a fade and a glow.
// The Make functions derive a texture name from their measurements, register a factory under it
// and point the image at that name, so equal measurements share one texture. The pixels are white
// or grey with the outline in the alpha channel, and corners stay undistorted because the images
// are drawn sliced. RoundedRing and RaisedRect return the pixels themselves, while FadeTexture and
// GlowTexture register a texture and return its name for the caller to use.
std::string RoundedTextureName(int radius) {
    return "rounded_" + std::to_string(std::max(1, radius));
}

std::string RoundedTexture(engine::TextureRegistry& textures, int radius) {
    // Clamped here as well as in RoundedTextureName, so that the size and the name agree: radius 0
    // becomes "rounded_1" with a side of 4.
    radius = std::max(1, radius);
    std::string name = RoundedTextureName(radius);
    // Two corners and a two-pixel middle: the middle and the edges only ever stretch.
    const int size = 2 * radius + 2;
    // The lambda copies name, size and radius because the registry may run it after this function
    // has returned.
    textures.AddLater(
        name, [=] { return engine::TextureRegistry::RoundedRect(name, size, size, radius); });
    return name;
}

void MakeRounded(engine::Image& image, engine::TextureRegistry& textures, int radius) {
    image.sprite = RoundedTexture(textures, radius);
    image.type = engine::Image::Type::Sliced;
    // Made at canvas resolution: one texture pixel per canvas unit.
    image.sliceScale = 1;
}

namespace {

// Alpha goes in the top byte and the colour stays full white. For example, 0.5 gives 127.5,
// rounded to 128, so the pixel is 0x80FFFFFF.
uint32_t WhiteWithAlpha(float a) {
    const auto v = static_cast<uint32_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
    return 0x00FFFFFFu | (v << 24);
}

// Eases from 0 at e0 to 1 at e1 with flat ends, and gives 0.5 halfway. The two edges must differ,
// since their difference is the divisor.
float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

// A rounded outline: the rounded rectangle minus a smaller one inside it.
engine::Texture RoundedRing(const std::string& name, int size, int radius, int thickness) {
    engine::Texture outer = engine::TextureRegistry::RoundedRect(name, size, size, radius);
    // The thickness must be less than half the size, or nothing is left inside. A size of 96 with
    // a thickness of 6 gives 84.
    const int innerSize = size - 2 * thickness;
    // Reducing the radius by the thickness keeps both corners on the same centre, so the band is
    // equally wide around the bend.
    engine::Texture inner = engine::TextureRegistry::RoundedRect(
        name + "_inner", innerSize, innerSize, std::max(0, radius - thickness));
    for (int y = 0; y < innerSize; ++y) {
        for (int x = 0; x < innerSize; ++x) {
            const uint32_t in = inner.rgba[static_cast<size_t>(y * innerSize + x)] >> 24;
            uint32_t& px = outer.rgba[static_cast<size_t>((y + thickness) * size + x + thickness)];
            // Scales the outer alpha by what the inner shape leaves uncovered: 255 under a solid
            // inner pixel becomes 0, and under an inner alpha of 128 it becomes 127. The inner
            // shape's soft edge thus becomes the ring's soft inner edge.
            const uint32_t a = (px >> 24) * (255 - in) / 255;
            px = (px & 0x00FFFFFFu) | (a << 24);
        }
    }
    return outer;
}

engine::Texture RaisedRect(const std::string& name, int w, int h, int radius, int lip) {
    // The whole shape, and the face: the same shape less the lip at the bottom (row 0 is the
    // top of the texture).
    engine::Texture t = engine::TextureRegistry::RoundedRect(name, w, h, radius);
    engine::Texture face = engine::TextureRegistry::RoundedRect(name, w, h - lip, radius);
    constexpr float kLipShade = 0.72f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t& px = t.rgba[static_cast<size_t>(y * w + x)];
            // The face texture has just h - lip rows, so the rows below must not be looked up in
            // it; they count as pure lip.
            const float onFace =
                y < h - lip
                    ? static_cast<float>(face.rgba[static_cast<size_t>(y * w + x)] >> 24) / 255.0f
                    : 0.0f;
            // Blends from lip to face by the face's coverage: 1 stays white, 0 gives 0.72, or grey
            // 184, and a half-covered edge pixel gives 0.86. The alpha still comes from the whole
            // shape.
            const float shade = onFace + (1 - onFace) * kLipShade;
            const auto v = static_cast<uint32_t>(std::lround(shade * 255.0f));
            px = (px & 0xFF000000u) | v | (v << 8) | (v << 16);
        }
    t.border[0] = t.border[2] = radius;
    t.border[3] = radius;
    // The bottom border also takes in the lip, so the lip keeps its height when the image is
    // stretched. With radius 36 and lip 8 the texture is 82 high: 36 on top, 44 below and 2 to
    // stretch.
    t.border[1] = radius + lip;
    return t;
}

void MakeRaised(engine::Image& image, engine::TextureRegistry& textures, int radius, int lip) {
    radius = std::max(1, radius);
    const std::string name = "raised_" + std::to_string(radius) + "_" + std::to_string(lip);
    const int size = 2 * radius + 2;
    // The height grows by the lip so that the face alone is still the full square. The lip is part
    // of the name too, as the same radius with another lip needs other pixels.
    textures.AddLater(name, [=] { return RaisedRect(name, size, size + lip, radius, lip); });
    image.sprite = name;
    image.type = engine::Image::Type::Sliced;
    image.sliceScale = 1;
}

void MakeSoftShadow(engine::Image& image, engine::TextureRegistry& textures, int radius, int blur) {
    radius = std::max(0, radius);
    // At least 1, because the fade is divided by twice the blur.
    blur = std::max(1, blur);
    const std::string name = "shadow_" + std::to_string(radius) + "_" + std::to_string(blur);
    // The border has to hold the whole fade, blur units on either side of the edge, plus the
    // radius. Radius 40 with blur 28 gives a corner of 96 and a side of 194.
    const int corner = radius + 2 * blur;
    const int size = 2 * corner + 2;
    textures.AddLater(name, [=] {
        engine::Texture t;
        t.name = name;
        t.width = t.height = size;
        t.rgba.resize(static_cast<size_t>(size * size));
        // Signed distance to the rounded rectangle inset `blur` from the texture's edges: the
        // shadow is full `blur` inside the shape's edge, half on it, and gone `blur` beyond it.
        const float c = static_cast<float>(size) * 0.5f;
        // Half the side of the square left when the radius is taken off the inset shape; for
        // radius 40 and blur 28 it is 97 - 28 - 40 = 29.
        const float half = c - static_cast<float>(blur) - static_cast<float>(radius);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Taking fabs from the centre folds the four quadrants into one, and the 0.5
                // samples pixel centres. The distance is negative inside the shape and positive
                // outside.
                const float qx = std::fabs(static_cast<float>(x) + 0.5f - c) - half;
                const float qy = std::fabs(static_cast<float>(y) + 0.5f - c) - half;
                const float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
                                std::min(std::max(qx, qy), 0.0f) - static_cast<float>(radius);
                t.rgba[static_cast<size_t>(y * size + x)] = WhiteWithAlpha(
                    1 - SmoothStep(-static_cast<float>(blur), static_cast<float>(blur), d));
            }
        for (int& b : t.border)
            b = corner;
        return t;
    });
    image.sprite = name;
    image.type = engine::Image::Type::Sliced;
    image.sliceScale = 1;
}

std::string FadeTexture(engine::TextureRegistry& textures) {
    const std::string name = "fade_down";
    textures.AddLater(name, [name] {
        engine::Texture t;
        t.name = name;
        t.width = 4;
        t.height = 64;
        t.rgba.resize(static_cast<size_t>(t.width * t.height));
        for (int y = 0; y < t.height; ++y) {
            // Row 0 is nearly opaque and the last row nearly clear. Alpha depends on y alone, so a
            // few columns are enough at any width.
            const float a = 1 - SmoothStep(0, 1, (static_cast<float>(y) + 0.5f) / t.height);
            for (int x = 0; x < t.width; ++x)
                t.rgba[static_cast<size_t>(y * t.width + x)] = WhiteWithAlpha(a);
        }
        return t;
    });
    return name;
}

std::string GlowTexture(engine::TextureRegistry& textures) {
    const std::string name = "glow";
    constexpr int kSize = 128;
    textures.AddLater(name, [name] {
        engine::Texture t;
        t.name = name;
        t.width = t.height = kSize;
        t.rgba.resize(static_cast<size_t>(kSize * kSize));
        const float c = kSize * 0.5f;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c) /
                    c;
                // The distance is 1 at the middle of a side and larger in the corners, where the
                // clamp gives 0, so the square's edge does not show. Squaring tightens the glow:
                // halfway out, 0.5 becomes 0.25.
                const float a = 1 - SmoothStep(0, 1, d);
                t.rgba[static_cast<size_t>(y * kSize + x)] = WhiteWithAlpha(a * a);
            }
        return t;
    });
    return name;
}

}  // namespace game::shapes
