// BoardGrid.h: the rows x cols grid of cell values (0 = empty, 1..9 = digit) and board positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

// The most positions a board may grow to (GameController::kMaxPositions says why); the saved
// record's snapshot limit follows from it.
inline constexpr int kMaxBoardPositions = 9216;

// A board position as (row, col); row 0 is the top row.
struct CellPos {
    int32_t row = 0;
    int32_t col = 0;
    constexpr bool operator==(const CellPos&) const = default;
};

class BoardGrid {
  public:
    BoardGrid() = default;
    BoardGrid(int rows, int cols)
        : rows_(rows < 0 ? 0 : rows),
          cols_(cols < 0 ? 0 : cols),
          values_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(cols_), 0) {}

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    bool InRange(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    // Callers stay in range; out-of-range reads give 0 so a stale position can never crash.
    int32_t At(int row, int col) const { return InRange(row, col) ? values_[Offset(row, col)] : 0; }
    int32_t operator()(int row, int col) const { return At(row, col); }
    // Out-of-range writes are ignored.
    void Set(int row, int col, int32_t value) {
        if (InRange(row, col)) values_[Offset(row, col)] = value;
    }
    // Values in reading order (index = row * cols + col).
    const std::vector<int32_t>& values() const { return values_; }
    int32_t AtIndex(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < values_.size()
                   ? values_[static_cast<std::size_t>(index)]
                   : 0;
    }

  private:
    std::size_t Offset(int row, int col) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) +
               static_cast<std::size_t>(col);
    }
    int rows_ = 0;
    int cols_ = 0;
    std::vector<int32_t> values_;
};

}  // namespace game
