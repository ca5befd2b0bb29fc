// GuideScene.h: the look of the guidance: the pointing hand and the hint band's segment
// template with its flowing stripe texture.
#pragma once

#include <memory>

#include "engine/Math.h"

namespace engine {
class Node;
class TextureRegistry;
}  // namespace engine

namespace game {

// Textures of the hand and the band (the band's repeats along its length).
void RegisterGuideTextures(engine::TextureRegistry& textures);
// The fingertip's place from the hand's own point: the tip rests on the lower right of the
// target's centre, off the digit in its middle.
constexpr engine::Vec2 kHandTipOffset{30, -30};
// A cell pointed at takes the fingertip this share of its size right of and below its centre,
// near its corner, so its digit shows whatever the cell's size.
constexpr float kHandCellTipShare = 0.3f;
// The hand under parent, hidden; the fingertip lies kHandTipOffset from its own point.
engine::Node* BuildGuideHand(engine::TextureRegistry& textures, engine::Node* parent);
// One band segment: a CellPathImage over a repeating stripe material; the path template.
std::unique_ptr<engine::Node> MakePathSegment();
// The outline round each cell of a hinted pair (a HintRing).
std::unique_ptr<engine::Node> MakeHintRing();

}  // namespace game
