// Theme.h: the look of the game: colours, sizes and durations the scene builder uses.
#pragma once

#include <array>

#include "engine/Math.h"

namespace game::theme {

using engine::Color;

// One calm background, a slightly lighter board panel.
constexpr Color kBackground = Color::Hex(0x1E2430);
constexpr Color kBoardPanel = Color::Hex(0x283042);

// Digit colours, index = value. Distinct in hue and lightness (checked against the common
// colour-vision deficiencies) and dark enough that white digits read on each; entry 0 is the
// empty look, never shown because an empty cell hides its background.
constexpr std::array<Color, 10> kCellColors = {
    Color::Hex(0x283042),  // 0 empty
    Color::Hex(0x1F6FB2),  // 1 blue
    Color::Hex(0xC2410C),  // 2 vermilion
    Color::Hex(0x0F7B5F),  // 3 bluish green
    Color::Hex(0x7E3FA8),  // 4 purple
    Color::Hex(0x9A6A08),  // 5 ochre
    Color::Hex(0xB8185A),  // 6 raspberry
    Color::Hex(0x4B6E12),  // 7 olive
    Color::Hex(0x4A5568),  // 8 slate
    Color::Hex(0x3F3A9E),  // 9 indigo
};
// A picked cell lights up pale lemon and a hinted one light sky blue: both far lighter than
// every digit colour (the lemon well away from the vermilion and ochre of 2 and 5), and apart
// from each other in hue (yellow against blue stays apart for red-green colour blindness too).
// On them the digit turns dark (DigitContrast).
constexpr Color kCellSelected = Color::Hex(0xFFEC6E);
constexpr Color kTipsSelected = Color::Hex(0x7CC8F8);
constexpr Color kDigit = Color::White();
constexpr Color kDigitOnLight = Color::Hex(0x1E2430);
constexpr Color kDigitShadow = Color(0, 0, 0, 0.35f);
constexpr Color kGuideText = Color::Hex(0xF1F5F9);
// The guide line's plate: the cards' colour, nearly opaque, so the line reads over anything.
constexpr Color kGuidePlate = Color(0x2E / 255.0f, 0x38 / 255.0f, 0x50 / 255.0f, 0.94f);
// The intro: a light disc with a soft glow, then a square of the board's colour with a light rim.
constexpr Color kIntroDisc = Color::Hex(0xE8EEF7);
constexpr Color kIntroGlow = Color(0.55f, 0.75f, 1.0f, 0.35f);
constexpr Color kIntroRim = Color::Hex(0x7CC8F8);
// The opening's square: its corners and rim at any size, and how long it takes to give way to
// the cells turning in over it.
constexpr int kIntroCornerRadius = 48;
constexpr int kIntroRimWidth = 6;
constexpr float kIntroHandOffSeconds = 0.45f;
constexpr Color kParticle = Color::Hex(0xFFE9A8);
constexpr Color kParticleEnd = Color(1.0f, 0.85f, 0.45f, 0.0f);

// Sizes in canvas units (1080 x 1920).
constexpr float kCellSize = 100;
constexpr float kFixedPadding = 10;
// Both grids span this width: the 9-column board at kCellSize, the 6-column boards of the
// first stages with cells as large as it allows.
constexpr float kBoardWidth = 1000;
// Boards narrower than six columns (the tutorial's three) grow their cells to at most this,
// half as large again as the 6-column cell: a 3-column board spans three quarters of the width
// with digits in proportion, where cells of the full width would be giant.
constexpr float kBoardCellMax = 240;
// From the score block's lower edge to the board window's top edge.
constexpr float kGapWithScore = 99;
constexpr int kCellTextureSize = 128;
constexpr int kCellCornerRadius = 26;
constexpr int kCellLip = 8;  // texture pixels of the darker bottom edge (6 canvas units)
constexpr int kBoardCornerRadius = 24;
// The cell's labels are laid out for a 200-unit cell and scaled to the real one.
constexpr float kLabelBoxSize = 200;
constexpr float kDigitFontSize = 118;
constexpr float kDigitShadowOffset = 6;
constexpr float kGuideFontSize = 44;
// The guide line sits in the gap between the score block and the board, on its plate.
constexpr float kGuideTextY = 454;
constexpr float kGuidePlateHeight = 66;
// The soft edges of the board window where rows lie beyond it.
constexpr float kEdgeFadeHeight = 56;

// Motion.
constexpr float kGridMoveDuration = 0.4f;
constexpr float kSelectTextScale = 1.2f;

}  // namespace game::theme
