// FrameRateLabel.cpp: the two lines of the frame-rate display.
#include "game/Debug/FrameRateLabel.h"

#include <cstdio>

#include "game/Texts.h"

namespace game {

void FrameRateLabel::Update(double nowSeconds, double fps, double intervalMs) {
    if (shownAt_ >= 0 && nowSeconds - shownAt_ < kRefreshSeconds) return;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%.1f", texts::kFps, fps);
    fps_ = buf;
    std::snprintf(buf, sizeof buf, "%s%.1f ms", texts::kInterval, intervalMs);
    interval_ = buf;
    shownAt_ = nowSeconds;
}

}  // namespace game
