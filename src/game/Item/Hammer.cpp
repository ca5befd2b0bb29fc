// Hammer.cpp: pick-up, flight, knock and return of the hammer.
#include "game/Item/Hammer.h"

#include "game/Cell.h"

namespace game {

void Hammer::Awake() {}
void Hammer::Start() {}
void Hammer::Select() {
    selected = true;
}
void Hammer::UnSelect() {
    selected = false;
}
void Hammer::CheckHammer() {
    if (selected && !selectedCell) UnSelect();
}
void Hammer::OnClick() {
    CheckHammer();
}
void Hammer::knockCell(Cell*) {}
void Hammer::OnKnock() {}
void Hammer::OnKnockEnd() {
    knocking = false;
}
engine::Routine Hammer::Knock(Cell*) {
    co_return;
}
engine::Node* Hammer::HomeButton() const {
    return nullptr;
}
void Hammer::SetButtonEnabled(bool) {}

}  // namespace game
