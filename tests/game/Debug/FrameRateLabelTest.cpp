// FrameRateLabelTest.cpp: the frame-rate display's two lines and their refresh twice a second.
#include <gtest/gtest.h>

#include "game/Debug/FrameRateLabel.h"

namespace game {
namespace {

TEST(FrameRateLabelTest, TheLinesChangeOnlyOnceTheOldOnesHaveBeenShownHalfASecond) {
    FrameRateLabel label;
    label.Update(10.0, 59.94, 16.68);
    EXPECT_EQ(label.FpsLine(), "FPS: 59.9");
    EXPECT_EQ(label.IntervalLine(), "间隔: 16.7 ms");
    label.Update(10.49, 30.0, 33.3);  // too soon: the figures stay readable
    EXPECT_EQ(label.FpsLine(), "FPS: 59.9");
    label.Update(10.5, 30.0, 33.33);
    EXPECT_EQ(label.FpsLine(), "FPS: 30.0");
    EXPECT_EQ(label.IntervalLine(), "间隔: 33.3 ms");
}

}  // namespace
}  // namespace game
