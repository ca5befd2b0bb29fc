// TipsItemButtonDecorator.cpp: the hint count in the user record.
#include "game/Widget/TipsItemButtonDecorator.h"

#include "game/GameData/GameLocalDataManager.h"

namespace game {

int32_t TipsItemButtonDecorator::GetItemCount() const {
    return localData_->GetGameData()->tipsItemCount;
}

void TipsItemButtonDecorator::SaveItemCount(int32_t newCount) {
    localData_->GetGameData()->tipsItemCount = newCount;
}

}  // namespace game
