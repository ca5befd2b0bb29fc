// OnlineScene.h: builds the rankings' and the daily board's panels and wires their controller.
#pragma once

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {

struct GameScene;

// After BuildHud and BuildSettings: it takes the settings' rankings controls, the flow, the score
// and the game-over card from gs, and registers its named controls ("rankagree", "rankcancel",
// "nicknameok", "ranksrefresh", "confirmyes", "dailystart", ...). Its panels start hidden.
void BuildOnline(engine::Scene& scene, GameScene& gs, engine::Node* canvasRoot);

}  // namespace game
