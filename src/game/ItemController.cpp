// ItemController.cpp: item presses and the item bar's placement.
#include "game/ItemController.h"

#include "game/Widget/ItemButton.h"

namespace game {

namespace {
ItemController* g_instance = nullptr;
}

ItemController* ItemController::Instance() {
    return g_instance;
}
void ItemController::Awake() {
    g_instance = this;
}
void ItemController::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}
void ItemController::Update() {}
void ItemController::OnNormalLevel() {}
void ItemController::OnGuideLevel() {}
void ItemController::OnTipsClick() {}
void ItemController::OnExpandClick() {}
void ItemController::OnHammerClick() {}
bool ItemController::UseHammer() {
    return hammerButton && hammerButton->UseItem();
}
GameController* ItemController::Board() const {
    return gameController;
}

}  // namespace game
