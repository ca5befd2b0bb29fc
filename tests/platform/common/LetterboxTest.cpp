// LetterboxTest.cpp: canvas <-> window mapping and the pointer mapping built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/Input.h"
#include "platform/common/Letterbox.h"
#include "platform/sdl/PointerMapper.h"

namespace {

using engine::Vec2;
using platform::Letterbox;

TEST(Letterbox, FitsWithBarsOnTheFreeSides) {
    struct Case {
        int w, h;
        float scale, offX, offY;
    } cases[] = {
        {540, 960, 0.5f, 0, 0},     // exact portrait
        {1080, 960, 0.5f, 270, 0},  // wide: bars left and right
        {540, 1200, 0.5f, 0, 120},  // tall: bars top and bottom
        {1080, 1920, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        Letterbox lb = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(lb.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(lb.offsetX, c.offX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(lb.offsetY, c.offY) << c.w << "x" << c.h;
    }
}

// The canvas takes the output's shape between the 9:16 reference and a 21:9 phone; beyond
// those the reference or the tallest canvas is letterboxed.
TEST(Letterbox, TheCanvasTakesTheOutputsShapeWithinItsBounds) {
    struct Case {
        int w, h;
        float canvasHeight, offX, offY;
    } cases[] = {
        {540, 960, 1920, 0, 0},          // 9:16
        {1170, 2532, 2337.23f, 0, 0},    // 390 x 844 at 3x: the whole screen
        {1280, 720, 1920, 437.5f, 0},    // landscape: the reference, background beside it
        {1640, 2360, 1920, 156.25f, 0},  // a tablet: wider than 9:16
        {500, 1500, 2520, 0,
         166.67f},  // taller than 21:9: the tallest canvas, bars above and below
    };
    for (const Case& c : cases) {
        const Vec2 canvas = platform::CanvasFor(c.w, c.h);
        EXPECT_FLOAT_EQ(canvas.x, 1080) << c.w << "x" << c.h;
        EXPECT_NEAR(canvas.y, c.canvasHeight, 0.01f) << c.w << "x" << c.h;
        Letterbox lb = Letterbox::Fit(c.w, c.h, canvas);
        EXPECT_NEAR(lb.offsetX, c.offX, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(lb.offsetY, c.offY, 0.01f) << c.w << "x" << c.h;
        // The canvas's top edge maps to the top of its area, whatever its height.
        EXPECT_NEAR(lb.ToPixels(Vec2{0, canvas.y}).y, c.offY, 0.01f);
        EXPECT_NEAR(lb.ToCanvas({0, static_cast<float>(c.h) - c.offY}).y, 0, 0.01f);
    }
}

TEST(Letterbox, FlipsYAndRoundTrips) {
    Letterbox lb = Letterbox::Fit(1080, 960);
    // Canvas origin is the bottom-left; pixels start at the top-left.
    Vec2 bl = lb.ToPixels(Vec2{0, 0});
    EXPECT_FLOAT_EQ(bl.x, 270);
    EXPECT_FLOAT_EQ(bl.y, 960);
    Vec2 tr = lb.ToPixels(Vec2{1080, 1920});
    EXPECT_FLOAT_EQ(tr.x, 810);
    EXPECT_FLOAT_EQ(tr.y, 0);
    Vec2 back = lb.ToCanvas(lb.ToPixels(Vec2{123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, 456, 1e-3);
    // A canvas rectangle becomes a pixel rectangle whose origin is its top-left corner.
    engine::Rect r = lb.ToPixels(engine::Rect{100, 200, 300, 400});
    EXPECT_FLOAT_EQ(r.x, 270 + 50);
    EXPECT_FLOAT_EQ(r.y, (1920 - 600) * 0.5f);
    EXPECT_FLOAT_EQ(r.width, 150);
    EXPECT_FLOAT_EQ(r.height, 200);
}

// Covered edges in canvas units: what reaches past the bar above a shorter canvas counts, and a
// report no phone gives (endless, larger than the screen, not a number) stays within a share of
// the screen that leaves the game room.
TEST(Letterbox, CoveredEdgesAreFiniteAndLeaveRoom) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Letterbox phone = Letterbox::Fit(1170, 2532, platform::CanvasFor(1170, 2532));
    const float unit = phone.scale;  // pixels per canvas unit
    const float most = platform::kMaxCoveredEdgeShare * 2532 / unit;
    // A phone taller than 21:9: the canvas has bars above and below it.
    const Letterbox tall = Letterbox::Fit(1080, 3000, platform::CanvasFor(1080, 3000));
    struct Case {
        const Letterbox& lb;
        float top, bottom, wantTop, wantBottom;
    } cases[] = {
        {phone, 141, 102, 141 / unit, 102 / unit},  // a notch and a home indicator
        {phone, 0, 0, 0, 0},
        {phone, -20, -inf, 0, 0},
        {phone, nan, nan, 0, 0},
        {phone, inf, inf, most, most},
        {phone, 300000, 2532, most, most},
        {tall, 300, 20, (300 - tall.offsetY) / tall.scale, 0},  // only what reaches past a bar
    };
    for (const Case& c : cases) {
        const engine::SafeInsets got = c.lb.CoveredEdges(c.top, c.bottom);
        EXPECT_NEAR(got.top, c.wantTop, 1e-3) << c.top;
        EXPECT_NEAR(got.bottom, c.wantBottom, 1e-3) << c.bottom;
        EXPECT_TRUE(std::isfinite(got.top) && std::isfinite(got.bottom));
    }
    // Both edges at their most still leave more than half of the tallest canvas.
    const engine::SafeInsets worst = phone.CoveredEdges(inf, inf);
    EXPECT_GT(phone.canvasHeight - worst.top - worst.bottom, phone.canvasHeight * 0.6f);
}

TEST(PointerMapper, HighDpiWindowMapsToCanvasAndScalesTheDragThreshold) {
    platform::PointerMapper m;
    // A 540 x 960 window drawn at 1080 x 1920 pixels: one window unit is two pixels.
    m.SetGeometry(Letterbox::Fit(1080, 1920), 540, 960);
    Vec2 c = m.WindowToCanvas(270, 480);
    EXPECT_NEAR(c.x, 540, 1e-3);
    EXPECT_NEAR(c.y, 960, 1e-3);
    Vec2 top = m.WindowToCanvas(0, 0);
    EXPECT_NEAR(top.y, 1920, 1e-3);
    // 10 window units = 20 pixels = 20 canvas units at scale 1.
    EXPECT_NEAR(m.DragThresholdCanvas(), 20, 1e-3);

    m.SetGeometry(Letterbox::Fit(540, 960), 540, 960);
    EXPECT_NEAR(m.DragThresholdCanvas(), 20, 1e-3);  // 10 pixels at scale 0.5
    m.SetGeometry(Letterbox::Fit(1080, 1920), 1080, 1920);
    EXPECT_NEAR(m.DragThresholdCanvas(), 10, 1e-3);
}

}  // namespace
