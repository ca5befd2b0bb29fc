// VibrateManager.cpp: vibration through the vibrator service; made on first use.
#include "game/Vibrate/VibrateManager.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Game.h"

namespace game {

VibrateManager* VibrateManager::Instance() {
    Game* game = Game::Current();
    if (!game) return nullptr;
    if (VibrateManager* live = game->Registered<VibrateManager>()) return live;
    // Awake registers it (the node is active in the scene).
    engine::CurrentScene().CreateRoot("VibrateManager")->AddComponent<VibrateManager>();
    return game->Registered<VibrateManager>();
}

void VibrateManager::Awake() {
    Game& game = Game::Of(*scene());
    if (VibrateManager* live = game.Registered<VibrateManager>(); live && live != this) {
        node()->Destroy();
        return;
    }
    game.Register(this);
}

void VibrateManager::Vibrate(int64_t milliseconds) {
    engine::Svc().vibrator->Vibrate(milliseconds);
}

void VibrateManager::CancelVibration() {
    engine::Svc().vibrator->Cancel();
}

void VibrateManager::VibrateWithHaptic(int /*feedbackType*/) {}

}  // namespace game
