// TipsItemButtonDecorator.h: the hint count lives in the user record and is not saved by itself.
#pragma once

#include "game/Widget/ItemButtonDecorator.h"

namespace game {

class GameLocalDataManager;

class TipsItemButtonDecorator : public ItemButtonDecorator {
  public:
    // The game's record store, where the hint count is read and written.
    explicit TipsItemButtonDecorator(GameLocalDataManager* localData) : localData_(localData) {}
    int32_t GetItemCount() const override;
    // Changes the in-memory record only; the file gets it with the record's next save.
    void SaveItemCount(int32_t newCount) override;

  private:
    GameLocalDataManager* localData_;
};

}  // namespace game
