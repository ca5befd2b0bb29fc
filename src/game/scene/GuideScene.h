// GuideScene.h: the look of the guidance: the pointing hand and the hint band's segment
// template with its flowing stripe texture.
#pragma once

#include <memory>

namespace engine {
class Node;
class TextureRegistry;
}  // namespace engine

namespace game {

// Textures of the hand and the band (the band's repeats along its length).
void RegisterGuideTextures(engine::TextureRegistry& textures);
// The hand under parent, hidden. Its pivot is where the fingertip points.
engine::Node* BuildGuideHand(engine::TextureRegistry& textures, engine::Node* parent);
// One band segment: a CellPathImage over a repeating stripe material; the path template.
std::unique_ptr<engine::Node> MakePathSegment();
// The outline round each cell of a hinted pair (a HintRing).
std::unique_ptr<engine::Node> MakeHintRing();

}  // namespace game
