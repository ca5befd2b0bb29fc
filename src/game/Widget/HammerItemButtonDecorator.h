// HammerItemButtonDecorator.h: the hammer count lives in the user record and is saved at once.
#pragma once

#include "game/Widget/ItemButtonDecorator.h"

namespace game {

class GameLocalDataManager;

class HammerItemButtonDecorator : public ItemButtonDecorator {
  public:
    // The game's record store, where the hammer count is read and written.
    explicit HammerItemButtonDecorator(GameLocalDataManager* localData) : localData_(localData) {}
    int32_t GetItemCount() const override;
    void SaveItemCount(int32_t newCount) override;

  private:
    GameLocalDataManager* localData_;
};

}  // namespace game
