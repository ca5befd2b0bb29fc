// PairSearch.cpp: the reference enumeration of removable pairs and the linear search.
#include "game/Board/PairSearch.h"

#include <algorithm>
#include <utility>

#include "game/Board/PathRules.h"

namespace game::search {

namespace {

int UsedPositions(const BoardGrid& board, int positions) {
    const int size = board.rows() * board.cols();
    return std::clamp(positions, 0, size);
}

}  // namespace

void FindPairsReference(const BoardGrid& board, int positions, std::vector<CellPair>* out,
                        bool stopAtFirst) {
    const int cols = board.cols();
    const int n = UsedPositions(board, positions);
    auto headAndTail = [&board](CellPos a, CellPos b) {
        return path::GridHeadAndTailClear(board, a, b);
    };
    for (int i = 0; i < n; ++i) {
        const int32_t vi = board.AtIndex(i);
        if (vi == 0) continue;
        const CellPos a{i / cols, i % cols};
        for (int j = i + 1; j < n; ++j) {
            if (!path::CanMatchValues(vi, board.AtIndex(j))) continue;
            const CellPos b{j / cols, j % cols};
            if (path::IsPathClear(board, a, b, headAndTail).clear) {
                if (out) out->emplace_back(i, j);
                if (stopAtFirst) return;
            }
        }
    }
}

namespace {

// The linear search. emit(i, j) is called for every pair in order and returns false to stop.
template <class Emit>
void LinearSearch(const BoardGrid& board, int positions, Emit&& emit) {
    const int cols = board.cols();
    const int n = UsedPositions(board, positions);
    const int32_t* v = board.values().data();
    // Every walk below starts at a digit and crosses only the empty run up to the next digit on
    // its line, so each empty position is crossed at most once per direction: linear overall.
    for (int i = 0; i < n; ++i) {
        const int32_t vi = v[i];
        if (vi == 0) continue;
        const int c = i % cols;
        int found[4];
        int count = 0;
        auto consider = [&](int j) {
            if (path::CanMatchValues(vi, v[j])) found[count++] = j;
        };
        // Next digit in reading order. It also stands for the line to the right: the first digit
        // to the right in the row, when there is one, is that same position.
        int j = i + 1;
        while (j < n && v[j] == 0)
            ++j;
        if (j < n) consider(j);
        // Down the column.
        j = i + cols;
        while (j < n && v[j] == 0)
            j += cols;
        if (j < n) consider(j);
        // Down-right diagonal.
        int cc = c + 1;
        j = i + cols + 1;
        while (cc < cols && j < n && v[j] == 0) {
            j += cols + 1;
            ++cc;
        }
        if (cc < cols && j < n) consider(j);
        // Down-left diagonal.
        cc = c - 1;
        j = i + cols - 1;
        while (cc >= 0 && j < n && v[j] == 0) {
            j += cols - 1;
            --cc;
        }
        if (cc >= 0 && j < n) consider(j);

        // At most four candidates: a few swaps put them in order.
        for (int a = 1; a < count; ++a)
            for (int b = a; b > 0 && found[b - 1] > found[b]; --b)
                std::swap(found[b - 1], found[b]);
        for (int k = 0; k < count; ++k)
            if (k == 0 || found[k] != found[k - 1])
                if (!emit(i, found[k])) return;
    }
}

bool FastSearchApplies(const BoardGrid& board) {
    return board.cols() <= kFastMaxCols && board.rows() <= kFastMaxRows;
}

}  // namespace

void FindPairs(const BoardGrid& board, int positions, std::vector<CellPair>* out,
               bool stopAtFirst) {
    if (!FastSearchApplies(board)) {
        FindPairsReference(board, positions, out, stopAtFirst);
        return;
    }
    LinearSearch(board, positions, [&](int i, int j) {
        if (out) out->emplace_back(i, j);
        return !stopAtFirst;
    });
}

bool AnyPair(const BoardGrid& board, int positions) {
    if (!FastSearchApplies(board)) {
        std::vector<CellPair> first;
        FindPairsReference(board, positions, &first, true);
        return !first.empty();
    }
    bool any = false;
    LinearSearch(board, positions, [&](int, int) {
        any = true;
        return false;
    });
    return any;
}

}  // namespace game::search
