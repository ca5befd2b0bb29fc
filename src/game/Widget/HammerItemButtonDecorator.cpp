// HammerItemButtonDecorator.cpp: the hammer count in the user record, saved on every change.
#include "game/Widget/HammerItemButtonDecorator.h"

#include "game/GameData/GameLocalDataManager.h"

namespace game {

int32_t HammerItemButtonDecorator::GetItemCount() const {
    return localData_->GetGameData()->hammerItemCount;
}

void HammerItemButtonDecorator::SaveItemCount(int32_t newCount) {
    localData_->GetGameData()->SetHammerItemCount(newCount);
}

}  // namespace game
