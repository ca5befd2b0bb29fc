// DifficultyAdjust.h: re-rolls digits that would hand the player easy neighbour pairs.
#pragma once

namespace game {

class BoardGrid;

class DifficultyAdjust {
  public:
    // totalCells: the board's positions in use; the grid gives its rows and columns.
    explicit DifficultyAdjust(int totalCells) : totalCells_(totalCells) {}
    // Five passes of doAdjust over the grid, in place.
    void Adjust(BoardGrid& board);
    // One pass: a digit pairing with its right, lower, lower-right or lower-left neighbour gets
    // that neighbour re-rolled at once.
    void doAdjust(BoardGrid& board);

  private:
    int totalCells_;
};

}  // namespace game
