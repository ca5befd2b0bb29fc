// LabelBackdrop.cpp: the plate's opacity and width from its label, every frame.
#include "game/Widget/LabelBackdrop.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/UI.h"

namespace game {

namespace {
// Closes this share of the remaining width each frame: the plate grows with typed text without
// jumping a character at a time.
constexpr float kWidthFollow = 0.35f;
}  // namespace

float LabelBackdrop::TextWidth(const std::string& utf8, float fontSize) {
    float ems = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        ems += len >= 3 ? 1.0f : 0.6f;
        i += len;
    }
    return ems * fontSize;
}

void LabelBackdrop::Update() {
    if (!label || !plate) return;
    const float alpha = label->text.empty() ? 0.0f : label->color.a * plateAlpha;
    plate->color = plate->color.WithAlpha(alpha);
    const float target =
        std::clamp(TextWidth(label->text, label->fontSize) + 2 * padding, minWidth, maxWidth);
    width_ = width_ <= 0 ? target : width_ + (target - width_) * kWidthFollow;
    engine::Node* n = plate->node();
    n->SetSizeDelta({width_, n->sizeDelta().y});
}

}  // namespace game
