// PrivacyPanel.cpp: the consent gate.
#include "game/UI/PrivacyPanel.h"

#include "engine/Node.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/GameData/GameLocalDataManager.h"

namespace game {

void PrivacyPanel::Awake() {
    if (!canvasGroup) canvasGroup = node()->GetComponent<engine::CanvasGroup>();
}

bool PrivacyPanel::IsShown() const {
    return node() && node()->activeInHierarchy();
}

void PrivacyPanel::Show() {
    // Left set by an earlier Agree, this flag would make both buttons do nothing.
    answered_ = false;
    node()->SetActive(true);
    if (!canvasGroup) canvasGroup = node()->GetComponent<engine::CanvasGroup>();
    if (canvasGroup) {
        // Agree turns this off, so a later showing must turn it back on.
        canvasGroup->blocksRaycasts = true;
        canvasGroup->alpha = 0;
        engine::DOFade(canvasGroup, 1.0f, 0.5f);
    }
}

void PrivacyPanel::Agree() {
    // A second tap while the panel fades out must not start a second game.
    if (answered_) return;
    answered_ = true;
    engine::Node* self = node();
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = false;
        // The node may be destroyed during the 0.3 s fade; Get then gives null and the callback
        // does nothing.
        engine::Weak<engine::Node> weak(self);
        engine::DOFade(canvasGroup, 0.0f, 0.3f)->OnComplete([weak] {
            if (engine::Node* n = weak.Get()) n->SetActive(false);
        });
    } else {
        self->SetActive(false);
    }
    // The record is written before the signal so listeners can read it; both happen at the tap,
    // not after the fade.
    if (localData) localData->GetGameData()->SetPrivacyPass(true);
    agreed.Emit();
}

void PrivacyPanel::Disagree() {
    // After Agree, a tap during the fade must not quit the game.
    if (answered_) return;
    engine::Svc().app->Quit();
}

}  // namespace game
