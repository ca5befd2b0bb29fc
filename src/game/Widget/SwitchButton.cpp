// SwitchButton.cpp: the toggle's state, its listeners and its picture.
#include "game/Widget/SwitchButton.h"

#include "engine/UI.h"

namespace game {

void SwitchButton::Awake() {
    // The scene may set `on` before waking; the picture has to match it from the start.
    RefreshIcon();
}

void SwitchButton::SetOn(bool value) {
    on = value;
    RefreshIcon();
}

void SwitchButton::OnClick() {
    on = !on;
    // A copy: a handler may add another handler while the list is walked.
    const auto handlers = onStateChange;
    for (const auto& handler : handlers)
        if (handler) handler(on);
    RefreshIcon();
}

void SwitchButton::RefreshIcon() {
    if (!image) return;
    const Icon& icon = on ? onIcon : offIcon;
    image->sprite = icon.sprite;
    image->color = icon.color;
}

}  // namespace game
