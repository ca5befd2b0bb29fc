// Match.h: a whole normal game without a scene: the board of each stage dealt from the run's
// seed, the player's moves as the rules take them, the items, score and stage, and the end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Board/BoardGrid.h"

namespace game::rules {

class Match {
  public:
    // Deals stage 1 of the run `runSeed`. maxPositions bounds expansions (the board's limit).
    explicit Match(uint32_t runSeed, int maxPositions = kMaxBoardPositions);

    // The moves. Each returns an empty string when the rules took it, otherwise why not (and
    // then changes nothing). `unchecked`: the removal came while the board was still settling
    // (a new board's cells turning in, an expansion under way), so its state check was
    // skipped; a move without it comes after the board has settled.
    std::string Pair(int first, int second, bool unchecked);
    std::string Knock(int index, bool unchecked);
    std::string Expand();
    std::string Hint();
    // The board settles: at the end of an expansion that left no pair, the state check runs.
    void Settle();

    bool Over() const { return over_; }
    bool Settling() const { return settling_ != Phase::Steady; }
    int32_t Score() const { return score_; }
    int32_t Stage() const { return stage_; }
    int ExpandLeft() const { return expandLeft_; }
    int HammerLeft() const { return hammerLeft_; }
    int TipsLeft() const { return tipsLeft_; }
    const BoardGrid& Grid() const { return grid_; }
    int Cols() const { return cols_; }
    int TotalCells() const { return total_; }

  private:
    void DealCurrentStage();
    // The check after a removal: empty rows go, a cleared board deals the next stage, and no
    // pair with no expansion left ends the game.
    void CheckState();
    std::string Common(bool unchecked);
    bool InRange(int index) const { return index >= 0 && index < total_; }

    uint32_t runSeed_;
    int maxPositions_;
    BoardGrid grid_;
    int cols_ = 1;
    int total_ = 0;
    int32_t score_ = 0;
    int32_t stage_ = 1;
    int expandLeft_ = 0;
    int hammerLeft_ = 0;
    int tipsLeft_ = 0;
    enum class Phase { Steady, Deal, Expansion };
    Phase settling_ = Phase::Steady;
    bool over_ = false;
};

}  // namespace game::rules
