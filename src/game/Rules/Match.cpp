// Match.cpp: a normal game played through the rules alone.
#include "game/Rules/Match.h"

#include <limits>
#include <utility>

#include "game/Rules/Rules.h"

namespace game::rules {

// Plays a game by calling the rules on a grid, with no scene. Each move but a hint passes Common,
// which refuses it after the end and settles the board first unless the move is unchecked. A
// checked removal then runs CheckState, which may deal the next stage or end the game; an
// expansion leaves that check to Settle. The dealing, row and path rules are called from
// elsewhere, and this class holds the state between them.
Match::Match(uint32_t runSeed, int maxPositions) : runSeed_(runSeed), maxPositions_(maxPositions) {
    DealCurrentStage();
}

// Resets the board and the item counts for `stage_`; the score carries over.
void Match::DealCurrentStage() {
    Deal deal = DealStage(runSeed_, stage_);
    cols_ = deal.cols;
    grid_ = BoardGrid();
    total_ = 0;
    AppendDigits(grid_, total_, cols_, deal.digits);
    expandLeft_ = kExpandPerLevel;
    hammerLeft_ = kHammerPerLevel;
    tipsLeft_ = kTipsPerLevel;
    settling_ = Phase::Deal;
}

// Rows go before the verdict, which has to judge the board as it is left. A cleared board returns
// with the next stage already dealt and settling again.
void Match::CheckState() {
    RemoveRows(grid_, total_, cols_, total_, EmptyRows(grid_, cols_, total_, total_));
    switch (AfterRows(grid_, total_, total_)) {
        case Verdict::Cleared:
            if (stage_ < std::numeric_limits<int32_t>::max()) ++stage_;
            DealCurrentStage();
            return;
        case Verdict::NoPair:
            if (NoPairEndsGame(expandLeft_, CanExpand(grid_, total_, total_, maxPositions_), false))
                over_ = true;
            return;
        case Verdict::Play:
            return;
    }
}

void Match::Settle() {
    // The phase is cleared before the check, because CheckState may deal a stage and set it anew.
    const Phase was = std::exchange(settling_, Phase::Steady);
    // No removal can come to check a board without pairs: the check runs as the expansion ends.
    if (was == Phase::Expansion && !AnyPair(grid_, total_)) CheckState();
}

std::string Match::Common(bool unchecked) {
    if (over_) return "a move after the game ended";
    if (unchecked && !Settling()) return "an unchecked removal on a board that had settled";
    if (!unchecked) Settle();
    // Asked again because settling may just have ended the game.
    if (over_) return "a move after the game ended";
    return {};
}

std::string Match::Pair(int first, int second, bool unchecked) {
    if (std::string why = Common(unchecked); !why.empty()) return why;
    if (!InRange(first) || !InRange(second)) return "a pair outside the board";
    if (first == second) return "a pair of one position";
    if (grid_.AtIndex(first) == 0 || grid_.AtIndex(second) == 0)
        return "a pair with an empty position";
    if (!path::CanMatchValues(grid_.AtIndex(first), grid_.AtIndex(second)))
        return "a pair whose digits do not match";
    const PathCheck path = PathBetween(grid_, cols_, total_, first, second);
    if (!path.clear) return "a pair blocked by digits between them";
    grid_.Set(first / cols_, first % cols_, 0);
    grid_.Set(second / cols_, second % cols_, 0);
    // The rows are tested once both digits are gone, so a row this pair emptied counts, and before
    // CheckState can remove rows and shift the indices.
    const int points = PairPoints(path.mag, RowEmpty(grid_, cols_, total_, total_, first / cols_),
                                  RowEmpty(grid_, cols_, total_, total_, second / cols_));
    // Scored before CheckState, which may raise `stage_`.
    score_ = AddScore(score_, points, stage_);
    if (!unchecked) CheckState();
    return {};
}

std::string Match::Knock(int index, bool unchecked) {
    if (std::string why = Common(unchecked); !why.empty()) return why;
    if (hammerLeft_ <= 0) return "a knock with no hammer left";
    if (!InRange(index)) return "a knock outside the board";
    // Spent before the check: a cleared board deals a new stage and refills the count.
    --hammerLeft_;
    // The cell may have been emptied while the hammer flew: the knock still checks the board.
    grid_.Set(index / cols_, index % cols_, 0);
    if (!unchecked) CheckState();
    return {};
}

std::string Match::Expand() {
    if (std::string why = Common(false); !why.empty()) return why;
    if (expandLeft_ <= 0) return "an expansion with none left";
    if (!CanExpand(grid_, total_, total_, maxPositions_))
        return "an expansion past the board's size limit";
    --expandLeft_;
    AppendDigits(grid_, total_, cols_, ExpansionDigits(grid_, total_));
    // No check runs yet; the next checked move or the end of the replay settles the board.
    settling_ = Phase::Expansion;
    return {};
}

std::string Match::Hint() {
    // A hint looks at no state and changes nothing but its count, also while the board settles.
    if (over_) return "a move after the game ended";
    if (tipsLeft_ <= 0) return "a hint with none left";
    if (!AnyPair(grid_, total_)) return "a hint with no pair to show";
    --tipsLeft_;
    return {};
}

}  // namespace game::rules
