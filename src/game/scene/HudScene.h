// HudScene.h: builds the score block, multiplier badge, item bar with the hammer, the hammer
// layer, the consent panel and the end-of-board overlays, and wires the flow components.
#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

struct GameScene;

// Builds under canvasRoot (the node named "Canvas") and registers the named controls in
// gs.controls: "agree", "disagree", "tips", "expand", "hammer", "hammerself", "restart"/"finish".
void BuildHud(engine::Scene& scene, GameScene& gs, engine::Node* canvasRoot);

}  // namespace game
