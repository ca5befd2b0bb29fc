// SwitchButton.h: an on/off toggle whose picture follows its state and whose click tells the
// listeners the new state.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
}

namespace game {

class SwitchButton : public engine::Behaviour {
  public:
    // One of the two pictures: a sprite and its tint, both applied to `image`.
    struct Icon {
        std::string sprite;
        engine::Color color = engine::Color::White();
    };

    Icon onIcon;
    Icon offIcon;
    bool on = true;
    engine::Image* image = nullptr;
    // Told the new state after a click; any number of handlers, called in order.
    std::vector<std::function<void(bool)>> onStateChange;

    bool On() const { return on; }
    // Stores the state and refreshes the picture; never calls onStateChange, so a panel can
    // show the saved state without writing it back.
    void SetOn(bool value);
    // Bound to the toggle's click: flips the state, tells the handlers, refreshes the picture.
    void OnClick();

    void Awake() override;
    bool WantsUpdate() const override { return false; }

  private:
    void RefreshIcon();
};

}  // namespace game
