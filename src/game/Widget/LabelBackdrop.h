// LabelBackdrop.h: a rounded plate behind a label that fades with the label and widens with its
// text, so a short message reads as a tag of its own instead of text floating over the scene.
#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

class LabelBackdrop : public engine::Behaviour {
  public:
    engine::Label* label = nullptr;
    engine::Image* plate = nullptr;  // on a node of its own, centred under the label
    float plateAlpha = 1;            // at full label opacity
    float padding = 40;              // on each side of the text
    float minWidth = 200;
    float maxWidth = 1000;

    // The width a line of text takes at a font size: full width for Chinese and other wide
    // characters, a little over half for digits and Latin letters.
    static float TextWidth(const std::string& utf8, float fontSize);

    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    float width_ = 0;
};

}  // namespace game
