// ScoreFloat.cpp: the floating points label.
#include "game/Widget/ScoreFloat.h"

namespace game {

engine::Routine ScoreFloat::Show(int, int) {
    co_return;
}
void ScoreFloat::Hide() {}

}  // namespace game
