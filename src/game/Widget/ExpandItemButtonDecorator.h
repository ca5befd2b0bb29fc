// ExpandItemButtonDecorator.h: the expansion count is held in memory only.
#pragma once

#include "game/Widget/ItemButtonDecorator.h"

namespace game {

class ExpandItemButtonDecorator : public ItemButtonDecorator {
  public:
    int32_t GetItemCount() const override { return itemCount; }
    void SaveItemCount(int32_t newCount) override { itemCount = newCount; }
    int32_t itemCount = 0;
};

}  // namespace game
