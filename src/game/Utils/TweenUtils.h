// TweenUtils.h: the linear integer count-up shared by the score, the item badges and the end
// screens.
#pragma once

#include <functional>

#include "engine/Routine.h"

namespace game {

class TweenUtils {
  public:
    // Counts linearly from start to end over duration seconds; action gets every new whole
    // value (rounded half to even), never start itself, and end last. Ends with the count.
    static engine::Routine ChangeNumber(int start, int end, float duration,
                                        std::function<void(int)> action);
    // The value shown after `elapsed` of `duration` seconds.
    static int CountValue(int start, int end, float elapsed, float duration);
};

}  // namespace game
