// ScoreMultiplier.cpp: the multiplier badge.
#include "game/Widget/ScoreMultiplier.h"

namespace game {

void ScoreMultiplier::Show(int) {}

}  // namespace game
