// VibrateUtils.h: a shortcut to the platform's default short vibration.
#pragma once

#include <cstdint>

namespace game {

class VibrateUtils {
  public:
    // The length the platform uses for its default vibration.
    static constexpr int64_t kDefaultMilliseconds = 400;
    static void Vibrate();
};

}  // namespace game
