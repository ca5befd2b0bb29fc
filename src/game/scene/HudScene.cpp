// HudScene.cpp: the HUD, item bar, hammer layer, panels and overlays.
#include "game/scene/HudScene.h"

#include "game/scene/GameScene.h"

namespace game {

void BuildHud(engine::Scene&, GameScene&, engine::Node*) {}

}  // namespace game
