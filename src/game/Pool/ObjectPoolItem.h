// ObjectPoolItem.h: the base of every component an ObjectPool manages; told when its object is
// handed out and given back.
#pragma once

#include "engine/Component.h"

namespace game {

class ObjectPoolItem : public engine::Behaviour {
  public:
    // Called when the object is given back, before it is hidden.
    virtual void OnReturnedToPool() = 0;
    // Called when the object is handed out, after it has been made active.
    virtual void OnTakeFromPool() = 0;
};

}  // namespace game
