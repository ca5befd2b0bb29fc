// RestoreMap.cpp: the rows of an earlier picture matched to the board's rows now.
#include "game/Keep/RestoreMap.h"

#include <algorithm>
#include <cstddef>

namespace game {

namespace {

// More closed rows than this in one move cannot come from a pair or a knock.
constexpr int kMostClosedRows = 4;
constexpr int kMostClosedDigits = 2;

int RowLength(const BoardPicture& p, int row) {
    return std::clamp(static_cast<int>(p.size()) - row * p.cols, 0, p.cols);
}

std::vector<int> Identity(const BoardPicture& before, const BoardPicture& now) {
    std::vector<int> out(before.size());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = i < now.size() ? static_cast<int>(i) : -1;
    return out;
}

}  // namespace

std::vector<int> MapRestoredPositions(const BoardPicture& before, const BoardPicture& now) {
    const int cols = before.cols;
    if (cols <= 0 || now.cols != cols || now.size() >= before.size()) return Identity(before, now);
    const int rowsBefore = (static_cast<int>(before.size()) + cols - 1) / cols;
    const int rowsNow = (static_cast<int>(now.size()) + cols - 1) / cols;
    const int closed = rowsBefore - rowsNow;
    if (closed <= 0 || closed > kMostClosedRows) return Identity(before, now);

    // Row j of `before` may have become row i of `now`: the same length, every position showing
    // the same digit, its place either unchanged or emptied since.
    auto same = [&](int j, int i) {
        const int len = RowLength(before, j);
        if (len != RowLength(now, i)) return false;
        for (int c = 0; c < len; ++c) {
            const size_t b = static_cast<size_t>(j * cols + c),
                         n = static_cast<size_t>(i * cols + c);
            if (before.Shown(b) != now.Shown(n)) return false;
            if (now.Value(n) != before.Value(b) && now.Value(n) != 0) return false;
        }
        return true;
    };
    auto couldClose = [&](int j) {
        int digits = 0;
        for (int c = 0, len = RowLength(before, j); c < len; ++c)
            digits += before.Value(static_cast<size_t>(j * cols + c)) != 0;
        return digits <= kMostClosedDigits;
    };
    // reach[j][s]: the first j rows of `before` account for the first j - s rows of `now`, with
    // s of them closed.
    const int width = closed + 1;
    std::vector<char> reach(static_cast<size_t>((rowsBefore + 1) * width), 0);
    auto at = [&](int j, int s) -> char& { return reach[static_cast<size_t>(j * width + s)]; };
    at(0, 0) = 1;
    for (int j = 0; j < rowsBefore; ++j)
        for (int s = 0; s <= closed; ++s) {
            if (!at(j, s)) continue;
            if (s < closed && couldClose(j)) at(j + 1, s + 1) = 1;
            if (j - s < rowsNow && same(j, j - s)) at(j + 1, s) = 1;
        }
    if (!at(rowsBefore, closed)) return Identity(before, now);

    // Walked back from the end, a row is kept wherever keeping it also accounts for the rows
    // above it: of two alike rows either of which could have closed, the upper one did.
    std::vector<int> out(before.size(), -1);
    int s = closed;
    for (int j = rowsBefore - 1; j >= 0; --j) {
        const int i = j - s;
        if (i >= 0 && i < rowsNow && at(j, s) && same(j, i)) {
            for (int c = 0, len = RowLength(before, j); c < len; ++c)
                out[static_cast<size_t>(j * cols + c)] = i * cols + c;
        } else {
            --s;
        }
    }
    return out;
}

}  // namespace game
