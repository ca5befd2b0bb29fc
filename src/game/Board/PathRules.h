// PathRules.h: the match rules on a grid: equal digits or digits adding up to 10, joined along a
// row, a column or a 45-degree diagonal through empty positions, or else in reading order.
//
// The straight-line walk steps one unit at a time in floats and rounds each point to a
// position; this exact arithmetic is what decides which pairs count, so every search that claims
// to agree with the rules is tested against this code.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/Board/BoardGrid.h"

namespace game {

// Result of the path test: clear, whether only the reading order joined the pair, and the
// straight-line distance in cells (0 when only the reading order joined it).
struct PathCheck {
    bool clear = false;
    bool isHeadAndTail = false;
    float mag = 0;
    constexpr bool operator==(const PathCheck&) const = default;
};

namespace path {

// Direction and length of the line between two positions, in floats.
struct Line {
    float mag = 0;
    float ur = 0;  // unit direction, row component
    float uc = 0;  // unit direction, column component
    bool straight = false;
};

inline bool CanMatchValues(int32_t a, int32_t b) {
    return a == b || a + b == 10;
}

// Length and unit direction of the line between two positions, and whether it is a row, a
// column or a 45-degree diagonal (each tested as nearly equal with the default tolerance).
Line MeasureLine(CellPos from, CellPos to);

// Walks from `from` towards `to` one unit at a time and calls visit(row, col) for each rounded
// point (halves to even) strictly between them. Returns false as soon as visit returns false.
template <class Visit>
bool WalkLine(CellPos from, CellPos to, const Line& line, Visit&& visit) {
    float pr = static_cast<float>(from.row);
    float pc = static_cast<float>(from.col);
    const float tr = static_cast<float>(to.row);
    const float tc = static_cast<float>(to.col);
    // A unit step gets closer by about one each time; the cap only guards degenerate input.
    const int maxSteps = static_cast<int>(line.mag) + 2;
    for (int step = 0; step < maxSteps; ++step) {
        pr += line.ur;
        pc += line.uc;
        const float er = tr - pr;
        const float ec = tc - pc;
        const float r = std::sqrt(er * er + ec * ec);
        if (std::isinf(r) || r < 1.0f) return true;  // integer part of the distance below 1
        const int row = static_cast<int>(std::nearbyint(pr));
        const int col = static_cast<int>(std::nearbyint(pc));
        if (!visit(row, col)) return false;
    }
    return true;
}

// The path test. headAndTail(from, to) is the reading-order test of the caller's board.
template <class HeadAndTail>
PathCheck IsPathClear(const BoardGrid& board, CellPos from, CellPos to, HeadAndTail&& headAndTail) {
    const Line line = MeasureLine(from, to);
    if (line.straight) {
        const bool clear =
            WalkLine(from, to, line, [&](int row, int col) { return board.At(row, col) == 0; });
        if (clear) return {true, false, line.mag};
    }
    const bool h = headAndTail(from, to);
    return {h, h, 0};
}

// Reading-order test on the grid itself: every position strictly between the two is empty.
inline bool GridHeadAndTailClear(const BoardGrid& board, CellPos a, CellPos b) {
    const int ia = a.row * board.cols() + a.col;
    const int ib = b.row * board.cols() + b.col;
    const int start = ia < ib ? ia : ib;
    const int end = ia < ib ? ib : ia;
    for (int index = start + 1; index < end; ++index)
        if (board.AtIndex(index) != 0) return false;
    return true;
}

}  // namespace path
}  // namespace game
