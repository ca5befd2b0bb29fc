// TipsItemButtonDecorator.cpp: the hint count in the user record.
#include "game/Widget/TipsItemButtonDecorator.h"

#include "game/GameData/GameLocalDataManager.h"

namespace game {

int32_t TipsItemButtonDecorator::GetItemCount() const {
    return GameLocalDataManager::Instance()->GetGameData()->tipsItemCount;
}

void TipsItemButtonDecorator::SaveItemCount(int32_t newCount) {
    GameLocalDataManager::Instance()->GetGameData()->tipsItemCount = newCount;
}

}  // namespace game
