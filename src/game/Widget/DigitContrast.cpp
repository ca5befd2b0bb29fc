// DigitContrast.cpp: the digit's colour from its background's luminance, while it changes.
#include "game/Widget/DigitContrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/Node.h"
#include "engine/UI.h"

namespace game {

namespace {
// White and a near-black digit have the same contrast on a background of luminance ~0.21; the
// blend runs over a narrow band round it, so a colour change never flips the digit at once.
constexpr float kDarkFrom = 0.18f;
constexpr float kDarkTo = 0.26f;

float Linear(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float DigitContrast::Luminance(engine::Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float DigitContrast::DarkWeight(engine::Color background) {
    // A board shows a handful of colours, and a scroll hands views new ones many times a
    // second: each colour's weight is worked out once (the powers are the cost).
    struct Known {
        engine::Color colour;
        float weight = -1;
    };
    thread_local std::array<Known, 64> known;
    uint32_t h = 0;
    for (float v : {background.r, background.g, background.b, background.a}) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        h = h * 0x9E3779B1u + bits;
    }
    Known& k = known[(h ^ (h >> 16)) % known.size()];
    if (k.weight >= 0 && k.colour == background) return k.weight;
    const float t =
        std::clamp((Luminance(background) - kDarkFrom) / (kDarkTo - kDarkFrom), 0.0f, 1.0f);
    k = {background, t * t * (3 - 2 * t)};
    return k.weight;
}

void DigitContrast::Update() {
    // The same look as last frame: nothing to follow until the cell wakes this.
    if (!Follow()) Sleep();
}

void DigitContrast::FollowNow() {
    Follow();
}

bool DigitContrast::Follow() {
    if (!background || !digit) return false;
    const bool shown = background->node()->activeInHierarchy();
    const engine::Color noShadow{};
    if (seen_ && shown == lastShown_ && background->color == lastBackground_ &&
        digit->color == lastDigit_ && (shadow ? shadow->color : noShadow) == lastShadow_)
        return false;
    Apply(shown);
    seen_ = true;
    lastShown_ = shown;
    lastBackground_ = background->color;
    lastDigit_ = digit->color;
    lastShadow_ = shadow ? shadow->color : noShadow;
    return true;
}

void DigitContrast::Apply(bool shown) {
    // An emptied cell hides its background and keeps the grey digit the cell gave it, over the
    // usual shadow.
    if (!shown) {
        if (shadow) shadow->color = shadowColor;
        return;
    }
    const float w = DarkWeight(background->color);
    // The ends exactly, not a rounding step off them.
    digit->color = w <= 0   ? lightDigit
                   : w >= 1 ? darkDigit
                            : engine::Lerp(lightDigit, darkDigit, w);
    if (shadow)
        shadow->color = w <= 0 ? shadowColor : shadowColor.WithAlpha(shadowColor.a * (1 - w));
}

}  // namespace game
