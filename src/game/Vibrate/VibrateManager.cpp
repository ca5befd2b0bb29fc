// VibrateManager.cpp: vibration through the vibrator service; made on first use.
#include "game/Vibrate/VibrateManager.h"

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"

namespace game {

namespace {
VibrateManager* g_instance = nullptr;
}

VibrateManager* VibrateManager::Instance() {
    if (!g_instance) {
        engine::Node* n = engine::CurrentScene().CreateRoot("VibrateManager");
        // Awake registers it (the node is active in the scene).
        auto* made = n->AddComponent<VibrateManager>();
        if (!g_instance) g_instance = made;
    }
    return g_instance;
}

void VibrateManager::Awake() {
    if (g_instance && g_instance != this) {
        node()->Destroy();
        return;
    }
    g_instance = this;
}

void VibrateManager::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void VibrateManager::Vibrate(int64_t milliseconds) {
    engine::Svc().vibrator->Vibrate(milliseconds);
}

void VibrateManager::CancelVibration() {
    engine::Svc().vibrator->Cancel();
}

void VibrateManager::VibrateWithHaptic(int /*feedbackType*/) {}

}  // namespace game
