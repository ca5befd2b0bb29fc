// FramePacer.h: holds the loop to the scene's target frame rate (on top of vsync, which may be
// missing or run faster) and measures the frame rate and interval for the developer display.
#pragma once

#include <cstdint>
#include <deque>

namespace platform {

class FramePacer {
  public:
    // Call at the end of a frame; sleeps until the frame's slot ends. targetFps <= 0: no cap.
    // Returns the seconds since the previous call (the next frame's delta time).
    double EndFrame(int targetFps);
    // After a sleep at rest instead of EndFrame: the rhythm starts again from now. Returns the
    // seconds since the previous frame, up to longest (or kMaxDelta, if that is longer).
    double EndRest(double longest);

    double fps() const { return fps_; }
    double intervalMs() const { return intervalMs_; }

    // A frame longer than this (a debugger stop, a dragged window) counts as this long.
    static constexpr double kMaxDelta = 0.1;

  private:
    uint64_t last_ = 0;      // performance counter at the previous frame end
    uint64_t deadline_ = 0;  // when the current frame's slot ends
    std::deque<double> intervals_;
    double sum_ = 0;
    double fps_ = 0, intervalMs_ = 0;
};

}  // namespace platform
