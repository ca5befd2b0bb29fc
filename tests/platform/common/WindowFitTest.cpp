// WindowFitTest.cpp: the default window on displays too small for it keeps its shape, fits the
// usable area with its frame, and sits inside it; one that fits is left alone.
#include <gtest/gtest.h>

#include "platform/common/WindowFit.h"

namespace {

using platform::FitWindow;
using platform::ScreenRect;
using platform::WindowFrame;

TEST(WindowFit, ATooLargeWindowTakesTheUsableAreaKeepingItsShape) {
    struct Case {
        const char* what;
        int w, h;
        ScreenRect usable;
        WindowFrame frame;
        ScreenRect want;
    } cases[] = {
        // A 900-px laptop display with a top panel of 27 px and a title bar of 30.
        {"laptop", 540, 960, {0, 27, 1440, 873}, {30, 0, 0, 0}, {483, 57, 474, 843}},
        {"no frame", 540, 960, {0, 0, 800, 600}, {}, {231, 0, 338, 600}},
        // A second display to the right of the first, with a dock at its left.
        {"second display",
         540,
         960,
         {1920 + 64, 0, 1280 - 64, 720},
         {24, 2, 2, 2},
         {2397, 24, 390, 694}},
        // Narrower than tall: the width decides, and the window is centred vertically.
        {"narrow", 540, 960, {0, 0, 300, 2000}, {}, {0, 733, 300, 533}},
        {"wide window", 2000, 800, {0, 0, 1000, 1000}, {}, {0, 300, 1000, 400}},
    };
    for (const Case& c : cases) {
        platform::FittedWindow f = FitWindow(c.w, c.h, c.usable, c.frame, 180, 320);
        ASSERT_TRUE(f.changed) << c.what;
        EXPECT_EQ(f.area.x, c.want.x) << c.what;
        EXPECT_EQ(f.area.y, c.want.y) << c.what;
        EXPECT_EQ(f.area.w, c.want.w) << c.what;
        EXPECT_EQ(f.area.h, c.want.h) << c.what;
        // Inside the usable area, frame and all, and of the asked shape to within a pixel.
        EXPECT_GE(f.area.x - c.frame.left, c.usable.x) << c.what;
        EXPECT_GE(f.area.y - c.frame.top, c.usable.y) << c.what;
        EXPECT_LE(f.area.x + f.area.w + c.frame.right, c.usable.x + c.usable.w) << c.what;
        EXPECT_LE(f.area.y + f.area.h + c.frame.bottom, c.usable.y + c.usable.h) << c.what;
        EXPECT_NEAR(static_cast<double>(f.area.w) / f.area.h, static_cast<double>(c.w) / c.h,
                    1.0 / f.area.h)
            << c.what;
    }
}

TEST(WindowFit, AWindowThatFitsOrAnUnknownDisplayIsLeftAlone) {
    // Exactly as tall as the room under the title bar.
    EXPECT_FALSE(FitWindow(540, 960, {0, 0, 1920, 990}, {30, 0, 0, 0}, 180, 320).changed);
    EXPECT_FALSE(FitWindow(540, 960, {0, 0, 1920, 1080}, {}, 180, 320).changed);
    EXPECT_FALSE(FitWindow(540, 960, {0, 0, 0, 0}, {}, 180, 320).changed);  // no size
    EXPECT_FALSE(FitWindow(540, 960, {0, 0, 800, 30}, {30, 0, 0, 0}, 180, 320).changed);
}

TEST(WindowFit, NeverSmallerThanTheMinimumSize) {
    platform::FittedWindow f = FitWindow(540, 960, {0, 0, 320, 240}, {}, 180, 320);
    ASSERT_TRUE(f.changed);
    EXPECT_EQ(f.area.w, 180);
    EXPECT_EQ(f.area.h, 320);
    EXPECT_EQ(f.area.x, 70);
    EXPECT_EQ(f.area.y, 0);  // the top stays on the display, where the title and gear are
}

}  // namespace
