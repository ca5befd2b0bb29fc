// ItemButtonDecorator.h: where an item button's count is read from and stored.
#pragma once

#include <cstdint>

namespace game {

class ItemButtonDecorator {
  public:
    virtual ~ItemButtonDecorator() = default;
    virtual int32_t GetItemCount() const = 0;
    virtual void SaveItemCount(int32_t newCount) = 0;
};

}  // namespace game
