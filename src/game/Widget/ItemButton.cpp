// ItemButton.cpp: count badge, count animation and exhausted badge.
#include "game/Widget/ItemButton.h"

namespace game {

void ItemButton::SetItem(int newCount) {
    if (Decorator) Decorator->SaveItemCount(newCount);
}
bool ItemButton::IsExhausted() const {
    return GetItemCount() <= 0;
}
bool ItemButton::UseItem() {
    if (IsExhausted()) return false;
    SetItem(GetItemCount() - 1);
    return true;
}
void ItemButton::ShowNumberText() {}
void ItemButton::HideNumberText() {}
void ItemButton::RefreshNumberText() {}
engine::Routine ItemButton::UpdateItemCount(int, float, bool) {
    co_return;
}
void ItemButton::OnEnable() {}
void ItemButton::UpdateNumberText(int value) {
    count = value;
}
void ItemButton::DoItemCountScale(float) {}
void ItemButton::RefreshAdIcon() {}

}  // namespace game
