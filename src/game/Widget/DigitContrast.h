// DigitContrast.h: keeps a cell's digit readable on whatever colour its background takes: white
// on the dark digit colours, dark on the light selection and hint colours, blended while the
// background's colour changes.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace game {

class DigitContrast : public engine::Behaviour {
  public:
    engine::Image* background = nullptr;
    engine::Label* digit = nullptr;
    engine::Label* shadow = nullptr;  // optional; fades out under a dark digit
    engine::Color lightDigit = engine::Color::White();
    engine::Color darkDigit{0, 0, 0, 1};
    engine::Color shadowColor{0, 0, 0, 0.35f};

    // Relative luminance (0 black .. 1 white) of a colour given in sRGB.
    static float Luminance(engine::Color c);
    // How far the digit on this background leans to the dark colour: 0 below the luminance at
    // which white and a near-black digit read equally well, 1 a little above it.
    static float DarkWeight(engine::Color background);

    // Follows the background while woken (by its cell, whenever a colour or the background's
    // visibility may change, and when shown again); asleep once a frame changes nothing.
    void Update() override;
    void OnEnable() override { Wake(); }
    // Follows the background's colour now, as the next Update would: for a cell handed its final
    // colours at once, which then needs no Update.
    void FollowNow();

  private:
    // Applies the look when it differs from the last one followed; false when it does not.
    bool Follow();
    void Apply(bool shown);
    bool seen_ = false;
    bool lastShown_ = false;
    engine::Color lastBackground_, lastDigit_, lastShadow_;
};

}  // namespace game
