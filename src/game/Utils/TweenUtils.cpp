// TweenUtils.cpp: the integer count-up.
#include "game/Utils/TweenUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/Tween.h"

namespace game {

namespace {
// Kills the count's tween when the routine ends or is stopped, so the action is never called
// after its owner has gone.
struct TweenGuard {
    engine::TweenRef tween;
    ~TweenGuard() {
        if (tween && tween->IsActive()) tween->Kill(false);
    }
};
}  // namespace

int TweenUtils::CountValue(int start, int end, float elapsed, float duration) {
    if (duration <= 0 || elapsed >= duration) return end;
    const float t = elapsed / duration;
    // The ends may lie further apart than an int holds.
    const int64_t span = static_cast<int64_t>(end) - start;
    const float v = static_cast<float>(start) + static_cast<float>(span) * t;
    // The default rounding mode rounds halves to the even neighbour. Single precision can round
    // a value near the ends past them (even past INT_MAX), so it is kept between them.
    const double lo = std::min(start, end), hi = std::max(start, end);
    return static_cast<int>(std::clamp(static_cast<double>(std::nearbyint(v)), lo, hi));
}

engine::Routine TweenUtils::ChangeNumber(int start, int end, float duration,
                                         std::function<void(int)> action) {
    auto last = std::make_shared<int>(start);
    auto report = [last, action](int value) {
        if (value == *last) return;
        *last = value;
        if (action) action(value);
    };
    if (duration <= 0) {
        report(end);
        co_return;
    }
    TweenGuard guard;
    guard.tween = engine::Virtual(0.0f, 1.0f, duration, [=](float p) {
                      report(p >= 1.0f ? end : CountValue(start, end, p * duration, duration));
                  })->SetEase(engine::Ease::Linear);
    co_await guard.tween;
    if (guard.tween->IsComplete()) report(end);
}

}  // namespace game
