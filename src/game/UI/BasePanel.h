// BasePanel.h: the base of the game's panels: one operation, Show, that a panel overrides.
#pragma once

#include "engine/Component.h"

namespace game {

class BasePanel : public engine::Behaviour {
  public:
    ~BasePanel() override = default;
    // Does nothing unless the panel overrides it.
    virtual void Show() {}
    bool WantsUpdate() const override { return false; }

  protected:
    // Only concrete panels are placed in the scene.
    BasePanel() = default;
};

}  // namespace game
