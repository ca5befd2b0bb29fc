// GuideController.h: the guide hand, the guide text line and the idle timer that tells the
// tutorial when the player has hesitated long enough to be pointed at the hint.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Tween.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace game {

class GameController;

class GuideController : public engine::Behaviour {
  public:
    static GuideController* Instance();

    // Tag of every tween of the guide text.
    static constexpr const char* TWEEN_ID = "GUIDE_TEXT";

    GameController* gameController = nullptr;
    engine::Node* guideObject = nullptr;  // the hand; hidden at start
    engine::Node* tipsButton = nullptr;
    engine::Node* expandButton = nullptr;
    engine::Label* guideText = nullptr;
    int currentCellIndex = -1;
    int cell1Index = -1;
    int cell2Index = -1;
    engine::TweenRef movingTween;
    int movingIndex = -1;
    bool guidingExpand = false;
    bool guidingTips = false;
    float nextShowGuideTime = 0;  // 0: the idle timer was never armed
    engine::RoutineHandle showTextRoutine;

    // Arms the idle timer: due 5 to 7 whole seconds from now on the fixed-step clock.
    void ResetShowGuideTime();
    bool NeedShowGuide() const;
    void SetCurrentCellIndex(int cell1Index, int cell2Index);
    bool isGuidingTips() const { return guidingTips; }
    bool isGuidingExpand() const { return guidingExpand; }
    void ShowGuide();
    // Hides the hand and forgets the pair and the flags.
    void HideGuide();
    // Forgets the pair and the flags, leaving the hand as it is.
    void Clear();
    // Shows a message, cutting off any message in progress.
    void ShowGuideText(const std::string& text, float duration = 1.0f);
    engine::Routine _ShowGuideText(std::string text, float duration = 0.0f);

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
