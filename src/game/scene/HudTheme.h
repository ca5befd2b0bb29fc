// HudTheme.h: the look and placement of the HUD, panels and overlays (canvas units, y up, origin
// at the canvas centre).
#pragma once

#include "engine/Math.h"

namespace game::hud {

using engine::Color;
using engine::Vec2;

constexpr Color kText = Color::Hex(0xF1F5F9);
constexpr Color kMutedText = Color::Hex(0x9AA6B8);
constexpr Color kScoreGold = Color::Hex(0xFFD166);
constexpr Color kCardColor = Color::Hex(0x2E3850);
constexpr Color kButtonColor = Color::Hex(0x3A4763);
constexpr Color kIconColor = Color::Hex(0x56657F);
// Deep enough under light captions for WCAG AA (4.5:1) at any caption size.
constexpr Color kAccent = Color::Hex(0x1F7A52);
constexpr Color kDecline = Color::Hex(0x4A5568);
constexpr Color kBadge = Color::Hex(0xC7354C);
// The new-best stamp is drawn on the card itself, so it takes a lighter red than the badges.
constexpr Color kStamp = Color::Hex(0xFF7A8C);
constexpr Color kExhausted = kAccent;
// Panels dim what lies beneath enough that nothing there competes with the card.
constexpr Color kDim = Color(0, 0, 0, 0.72f);
constexpr Color kCardShadow = Color(0, 0, 0, 0.5f);
constexpr Color kHammerHead = Color::Hex(0xB8C2D1);
constexpr Color kHammerFace = Color::Hex(0x8593A8);
constexpr Color kHammerShine = Color::Hex(0xE4E9F0);
constexpr Color kHammerHandle = Color::Hex(0xA8743F);
constexpr Color kHammerGrip = Color::Hex(0x6B4526);

// Corner radii in canvas units; every rounded shape is sliced from one texture per radius.
constexpr int kCardRadius = 40;
constexpr int kButtonRadius = 36;
constexpr int kItemButtonRadius = 32;
constexpr int kScoreBlockRadius = 32;
constexpr int kHammerHeadRadius = 14;
constexpr int kHammerFaceRadius = 8;
// Buttons stand on a darker lip; cards cast a soft shadow.
constexpr int kButtonLip = 8;
constexpr int kShadowBlur = 28;
constexpr float kShadowDrop = 14;

// Stage map: reached stages in green, the rest in the button grey, over a dark well.
constexpr Color kStageLock = Color::Hex(0x3A4763);
constexpr Color kStageUnlock = kAccent;
constexpr Color kStageWell = Color::Hex(0x232A38);
constexpr float kStageWellSize = 94;  // inside the 120-unit node
constexpr float kStagePathHeight = 14;
constexpr float kStageNumberSize = 50;

// Placement, on a grid of 8 units where it can be. The title shares its row with the settings
// gear at the top right; the strip below keeps clear of the gear; the score block's lower edge
// sits kGapWithScore above the board window.
constexpr float kTopStageAreaY = 800;
constexpr Vec2 kTopStageAreaSize{1000, 260};
constexpr float kStageTitleOffset = 76;  // above the area's centre
constexpr float kStageTitleSize = 56;
constexpr float kStageStripOffset = -60;  // its nodes' tops stay 30 below the gear
constexpr float kScoreBlockY = 572;
constexpr Vec2 kScoreBlockSize{600, 136};
constexpr float kMultiplierX = 222;  // the badge's centre, its right end 13 inside the block's
// The board grows down to 1100 units; under a board that tall the bar still keeps clear of the
// canvas's bottom edge.
constexpr Vec2 kItemBarSize{1000, 140};
constexpr float kItemBarGap = 70;  // from the board's lower edge to the bar's top edge
constexpr float kItemSpacing = 300;
constexpr Vec2 kItemButtonSize{170, 140};
constexpr float kItemIconY = 16;  // the icon disc (and the resting hammer) above the caption
constexpr float kBadgeSize = 60;
constexpr Vec2 kGuideTargetOffset{34, 10};  // on the icon disc's right, above the caption
// The hammer's art is drawn for 260 units and shown at kHammerArtScale of that when picked up
// (scale 1), small enough to hover over its button clear of the count and caption; at rest it
// fills the icon disc.
constexpr float kHammerArtSize = 260;
constexpr float kHammerArtScale = 0.6f;
constexpr float kHammerSize = kHammerArtSize * kHammerArtScale;
constexpr float kHammerRestScale = 78 / kHammerSize;
// Where it hovers when picked up, from the button's centre: beside it on the bar's right end,
// clear of the count, the caption and the board above.
constexpr Vec2 kHammerHeldOffset{168, 4};
// The hint beside it, in the gap between the board and the bar.
constexpr Vec2 kHammerHintSize{400, 44};
constexpr Vec2 kHammerHintOffset{-330, 117};
// The undo control at the top left, a round button like the settings gear at the top right and
// level with it, its word beneath; it takes taps over a thumb's area around both.
constexpr Vec2 kUndoButtonSize{112, 112};
constexpr Vec2 kUndoButtonInset{84, 84};  // from the top-left corner to its centre
constexpr Vec2 kUndoHitSize{150, 170};
constexpr float kUndoCaptionY = -74;
constexpr float kUndoCaptionSize = 26;
constexpr float kUndoIconShare = 0.66f;  // of the button's side

// Stage-cleared overlay: the card, and the depth at which its letters stand behind the text's
// centre, which is the radius they swing in on.
constexpr Vec2 kClearedCardSize{820, 580};
constexpr float kLetterDepth = 260;

}  // namespace game::hud
