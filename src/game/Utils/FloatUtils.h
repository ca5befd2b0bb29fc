// FloatUtils.h: float comparison with a tolerance and linear mapping between ranges.
#pragma once

#include <algorithm>
#include <cmath>

namespace game {

class FloatUtils {
  public:
    // True when a and b differ by strictly less than epsilon.
    static bool nearlyEqual(float a, float b, float epsilon = 0.00001f) {
        return std::fabs(a - b) < epsilon;
    }

    // Maps value from [fromMin, fromMax] onto [toMin, toMax]. With clamp the result is raised
    // to toMin and then lowered to toMax (so toMax wins when toMin > toMax).
    static float MapRange(float value, float fromMin, float fromMax, float toMin, float toMax,
                          bool clamp = true) {
        float v = (value - fromMin) * (toMax - toMin) / (fromMax - fromMin) + toMin;
        if (clamp) v = std::min(std::max(v, toMin), toMax);
        return v;
    }
};

}  // namespace game
