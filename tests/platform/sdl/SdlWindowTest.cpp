// SdlWindowTest.cpp: on SDL's offscreen driver, whose display (1024 x 768) is smaller than the
// default window, a window nobody sees keeps the size asked for, so screenshots keep theirs.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/sdl/SdlWindow.h"

namespace {

TEST(SdlWindow, AWindowNobodySeesKeepsItsSizeOnASmallerDisplay) {
    platform::SdlWindow window;
    std::string error;
    ASSERT_TRUE(window.Open("test", 540, 960, error, /*fitToDisplay=*/true)) << error;
    ASSERT_TRUE(window.invisible());
    SDL_Rect usable{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
    ASSERT_LT(usable.h, 960);  // the fitting would shrink it on a display one can see
    int w = 0, h = 0;
    window.WindowSize(w, h);
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
}

}  // namespace
