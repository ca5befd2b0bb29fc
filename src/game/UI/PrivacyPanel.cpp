// PrivacyPanel.cpp: the consent gate.
#include "game/UI/PrivacyPanel.h"

#include "engine/Node.h"

namespace game {

void PrivacyPanel::Awake() {}
void PrivacyPanel::Show() {
    node()->SetActive(true);
}
void PrivacyPanel::Agree() {}
void PrivacyPanel::Disagree() {}
bool PrivacyPanel::IsShown() const {
    return node() && node()->activeSelf();
}

}  // namespace game
