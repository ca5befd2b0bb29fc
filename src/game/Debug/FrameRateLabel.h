// FrameRateLabel.h: the developer's frame-rate display as text: the measured frame rate and the
// frame interval, refreshed twice a second so the figures stay readable. A renderer only draws
// the two lines.
#pragma once

#include <string>

namespace game {

class FrameRateLabel {
  public:
    // How often the figures change on screen.
    static constexpr double kRefreshSeconds = 0.5;

    // Takes the latest figures at `nowSeconds` (any steady clock); the lines change only when
    // the previous ones have been shown for kRefreshSeconds.
    void Update(double nowSeconds, double fps, double intervalMs);
    const std::string& FpsLine() const { return fps_; }
    const std::string& IntervalLine() const { return interval_; }

  private:
    std::string fps_, interval_;
    double shownAt_ = -1;
};

}  // namespace game
