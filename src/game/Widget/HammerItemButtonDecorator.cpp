// HammerItemButtonDecorator.cpp: the hammer count in the user record, saved on every change.
#include "game/Widget/HammerItemButtonDecorator.h"

#include "game/GameData/GameLocalDataManager.h"

namespace game {

int32_t HammerItemButtonDecorator::GetItemCount() const {
    return GameLocalDataManager::Instance()->GetGameData()->hammerItemCount;
}

void HammerItemButtonDecorator::SaveItemCount(int32_t newCount) {
    GameLocalDataManager::Instance()->GetGameData()->SetHammerItemCount(newCount);
}

}  // namespace game
