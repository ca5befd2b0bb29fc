// HammerItemButtonDecorator.h: the hammer count lives in the user record and is saved at once.
#pragma once

#include "game/Widget/ItemButtonDecorator.h"

namespace game {

class HammerItemButtonDecorator : public ItemButtonDecorator {
  public:
    int32_t GetItemCount() const override;
    void SaveItemCount(int32_t newCount) override;
};

}  // namespace game
