// TweenUtils.cpp: the integer count-up.
#include "game/Utils/TweenUtils.h"

#include <cmath>

namespace game {

int TweenUtils::CountValue(int start, int end, float elapsed, float duration) {
    if (duration <= 0 || elapsed >= duration) return end;
    const float t = elapsed / duration;
    const float v = static_cast<float>(start) + static_cast<float>(end - start) * t;
    return static_cast<int>(std::nearbyint(v));
}

engine::Routine TweenUtils::ChangeNumber(int, int, float, std::function<void(int)>) {
    co_return;
}

}  // namespace game
