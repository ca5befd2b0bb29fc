// PathRules.cpp: the float geometry of the path test.
#include "game/Board/PathRules.h"

#include "game/Utils/FloatUtils.h"

namespace game::path {

// Measures a line in floats: a step of 3 rows and 3 columns gives mag about 4.24, both components
// about 0.707, and straight.
Line MeasureLine(CellPos from, CellPos to) {
    Line l;
    const float dr = static_cast<float>(to.row - from.row);
    const float dc = static_cast<float>(to.col - from.col);
    l.mag = std::sqrt(dr * dr + dc * dc);
    // Equal positions have length 0 and keep the zero direction instead of dividing by it.
    if (l.mag > 0.00001f) {
        l.ur = dr / l.mag;
        l.uc = dc / l.mag;
    }
    l.straight = FloatUtils::nearlyEqual(l.ur, 0.0f) ||
                 FloatUtils::nearlyEqual(std::fabs(l.ur), std::fabs(l.uc)) ||
                 FloatUtils::nearlyEqual(l.uc, 0.0f);
    return l;
}

}  // namespace game::path
