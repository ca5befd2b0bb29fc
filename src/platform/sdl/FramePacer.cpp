// FramePacer.cpp: sleep in milliseconds, then spin the last fraction for an even rhythm.
#include "platform/sdl/FramePacer.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

double FramePacer::EndRest(double longest) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t now = SDL_GetPerformanceCounter();
    if (last_ == 0) last_ = now;
    const double dt = static_cast<double>(now - last_) / static_cast<double>(freq);
    last_ = now;
    deadline_ = now;
    return std::min(dt, std::max(longest, kMaxDelta));
}

double FramePacer::EndFrame(int targetFps) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    uint64_t now = SDL_GetPerformanceCounter();
    if (last_ == 0) {
        last_ = now;
        deadline_ = now;
    }
    if (targetFps > 0) {
        uint64_t slot = freq / static_cast<uint64_t>(targetFps);
        deadline_ += slot;
        // Far behind (a long frame): start the rhythm again from now instead of racing.
        if (now > deadline_ + slot) deadline_ = now;
        while (now < deadline_) {
            double left = static_cast<double>(deadline_ - now) / static_cast<double>(freq);
            if (left >= 0.0015) SDL_Delay(static_cast<Uint32>(left * 1000 - 1));
            now = SDL_GetPerformanceCounter();
        }
    } else {
        deadline_ = now;
    }
    double dt = static_cast<double>(now - last_) / static_cast<double>(freq);
    last_ = now;

    // Measured over the last half second.
    intervals_.push_back(dt);
    sum_ += dt;
    while (intervals_.size() > 1 && sum_ - intervals_.front() >= 0.5) {
        sum_ -= intervals_.front();
        intervals_.pop_front();
    }
    if (sum_ > 0) {
        fps_ = static_cast<double>(intervals_.size()) / sum_;
        intervalMs_ = sum_ * 1000.0 / static_cast<double>(intervals_.size());
    }
    return std::min(dt, kMaxDelta);
}

}  // namespace platform
