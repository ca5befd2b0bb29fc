// TexturesTest.cpp: the registry's built-in white texture, replacement with version bumps, the
// coverage of the shape makers (solid inside, clear outside, partial on the edge) and the
// rounded rectangle's slicing border.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/Textures.h"

using namespace engine;

namespace {

uint32_t Alpha(const Texture& t, int x, int y) {
    return t.rgba[static_cast<size_t>(y * t.width + x)] >> 24;
}
uint32_t Rgb(const Texture& t, int x, int y) {
    return t.rgba[static_cast<size_t>(y * t.width + x)] & 0xFFFFFFu;
}

TEST(TexturesTest, RegistryStartsWithOpaqueWhiteAndBumpsVersionsOnReplace) {
    TextureRegistry reg;
    const Texture* white = reg.Get("white");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->width, 4);
    EXPECT_EQ(white->height, 4);
    for (uint32_t px : white->rgba)
        EXPECT_EQ(px, 0xFFFFFFFFu);
    EXPECT_EQ(reg.Get("nothing"), nullptr);

    reg.Add(TextureRegistry::Circle("dot", 8));
    int v0 = reg.Get("dot")->version;
    reg.Add(TextureRegistry::Circle("dot", 16));
    EXPECT_EQ(reg.Get("dot")->width, 16);
    EXPECT_GT(reg.Get("dot")->version, v0);
}

// A promised texture is made once, when first asked for or when every texture is listed; a
// texture added under its name replaces the promise, and a second promise does not replace it.
TEST(TexturesTest, PromisedTexturesAreMadeOnceWhenFirstAskedFor) {
    TextureRegistry reg;
    int made = 0;
    auto dot = [&made](int size) {
        return [&made, size] {
            ++made;
            return TextureRegistry::Circle("", size);
        };
    };
    reg.AddLater("a", dot(8));
    reg.AddLater("a", dot(32));
    reg.AddLater("b", dot(16));
    reg.AddLater("c", dot(4));
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(reg.Has("a"));
    EXPECT_FALSE(reg.Has("nothing"));
    const Texture* a = reg.Get("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(a->width, 8);
    EXPECT_EQ(reg.Get("a"), a);
    EXPECT_EQ(made, 1);
    reg.Add(TextureRegistry::Circle("c", 2));
    EXPECT_EQ(reg.Get("c")->width, 2);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(reg.pendingCount(), 1);
    EXPECT_EQ(reg.all().count("b"), 1u);
    EXPECT_EQ(reg.all().at("b").width, 16);
    EXPECT_EQ(reg.all().at("b").name, "b");
    EXPECT_EQ(made, 2);
    EXPECT_EQ(reg.pendingCount(), 0);
}

TEST(TexturesTest, ShapesAreWhiteWithAntialiasedCoverage) {
    Texture circle = TextureRegistry::Circle("c", 64);
    EXPECT_EQ(Alpha(circle, 32, 32), 255u);
    EXPECT_EQ(Alpha(circle, 0, 0), 0u);
    // Partly covered pixels exist, and only where the rim crosses them.
    int partial = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t a = Alpha(circle, x, y);
            if (a == 0 || a == 255) continue;
            ++partial;
            float d =
                std::hypot(static_cast<float>(x) + 0.5f - 32, static_cast<float>(y) + 0.5f - 32);
            EXPECT_NEAR(d, 32, 1.0f) << x << "," << y;
        }
    EXPECT_GT(partial, 64);

    Texture rr = TextureRegistry::RoundedRect("r", 100, 60, 20);
    EXPECT_EQ(rr.width, 100);
    EXPECT_EQ(rr.height, 60);
    EXPECT_EQ(Alpha(rr, 0, 0), 0u);      // the rounded-off corner
    EXPECT_EQ(Alpha(rr, 50, 0), 255u);   // straight top edge
    EXPECT_EQ(Alpha(rr, 0, 30), 255u);   // straight left edge
    EXPECT_EQ(Alpha(rr, 50, 30), 255u);  // centre
    uint32_t arc = Alpha(rr, 2, 10);     // on the corner arc
    EXPECT_GT(arc, 0u);
    EXPECT_LT(arc, 255u);

    Texture ring = TextureRegistry::Ring("g", 64, 8);
    EXPECT_EQ(Alpha(ring, 32, 32), 0u);   // hollow middle
    EXPECT_EQ(Alpha(ring, 32, 3), 255u);  // inside the band
    EXPECT_EQ(Alpha(ring, 0, 0), 0u);

    for (const Texture* t : {&circle, &rr, &ring})
        EXPECT_EQ(Rgb(*t, t->width / 2, 3), 0xFFFFFFu);
}

TEST(TexturesTest, RoundedRectBorderCoversTheCornersWithoutOverlapping) {
    struct Case {
        int w, h, radius;
        int x, y;  // left/right and bottom/top border
    };
    const Case cases[] = {
        {100, 60, 20, 20, 20},
        {160, 64, 32, 32, 32},  // a pill: no middle rows, a stretchable middle
        {63, 40, 100, 20, 20},  // the radius clamped to half the height
        {63, 63, 40, 31, 31},   // odd: the curve's middle column is left to stretch
        {50, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Texture t = TextureRegistry::RoundedRect("r", c.w, c.h, c.radius);
        EXPECT_EQ(t.border[0], c.x) << c.w << "x" << c.h << " r" << c.radius;
        EXPECT_EQ(t.border[2], c.x) << c.w << "x" << c.h << " r" << c.radius;
        EXPECT_EQ(t.border[1], c.y) << c.w << "x" << c.h << " r" << c.radius;
        EXPECT_EQ(t.border[3], c.y) << c.w << "x" << c.h << " r" << c.radius;
        // Outside the border every column of the top edge has the same coverage.
        for (int x = c.x; x < c.w - c.x; ++x)
            EXPECT_EQ(Alpha(t, x, 0), Alpha(t, c.w / 2, 0)) << x;
    }
    EXPECT_EQ(TextureRegistry::Circle("c", 16).border[0], 0);
}

}  // namespace
