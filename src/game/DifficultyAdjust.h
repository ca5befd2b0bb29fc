// DifficultyAdjust.h: re-rolls digits that would hand the player easy neighbour pairs.
#pragma once

namespace game {

class BoardGrid;
class GameController;

class DifficultyAdjust {
  public:
    explicit DifficultyAdjust(GameController* gameController) : _gameController(gameController) {}
    // Five passes of doAdjust over the grid, in place.
    void Adjust(BoardGrid& board);
    // One pass: a digit pairing with its right, lower, lower-right or lower-left neighbour gets
    // that neighbour re-rolled at once.
    void doAdjust(BoardGrid& board);

  private:
    GameController* _gameController;
};

}  // namespace game
