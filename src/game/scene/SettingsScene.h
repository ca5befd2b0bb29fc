// SettingsScene.h: builds the settings button, the settings panel and the panel opener.
#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

struct GameScene;

// Builds under canvasRoot (the button goes into gs.hudLayer and the panel into gs.panelLayer
// when those exist) and registers the named controls in gs.controls: "settings", "close",
// "restart", "audio", "vibrate". The pieces are wired before they are attached, so building
// under a live canvas wakes every component fully set up; the panel starts hidden.
void BuildSettings(engine::Scene& scene, GameScene& gs, engine::Node* canvasRoot);

}  // namespace game
