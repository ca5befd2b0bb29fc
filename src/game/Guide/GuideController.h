// GuideController.h: the guide hand, the guide text line and the idle timer that tells the
// tutorial when the player has hesitated long enough to be pointed at the hint.
#pragma once

#include <functional>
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
class GameStateManager;

class GuideController : public engine::Behaviour {
  public:
    // The controller of the current scene, registered when it is created (the last one wins).
    static GuideController* Instance();

    // Tag of every tween of the guide text.
    static constexpr const char* TWEEN_ID = "GUIDE_TEXT";

    GameController* gameController = nullptr;
    GameStateManager* stateManager = nullptr;  // the idle hint is due only in play
    engine::Node* guideObject = nullptr;       // the hand; hidden at start
    // On a cell, the fingertip rests this share of the cell's size right of and below its centre.
    float cellTipShare = 0;
    engine::Vec2 tipOffset;  // the fingertip from the hand's own point, in its parent's units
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
    // A pair was removed: the timer is armed again and a hand on the hint button goes.
    void OnPairRemoved();
    // A matching pair was refused: says why for a second.
    void ShowBlockedPair();
    bool NeedShowGuide() const;
    // The pair the hand points at; the hand follows it by itself every frame.
    void SetCurrentCellIndex(int cell1Index, int cell2Index);
    // Moves the hand to a cell; a move already heading there goes on undisturbed.
    void ShowAtCell(int index);
    // A hidden hand jumps there and shows (no callback); a shown one glides along a short arc.
    void ShowAtRectTransform(engine::Node* target, std::function<void()> callback);
    // The same for a point in world space.
    void ShowAtPoint(engine::Vec3 to, std::function<void()> callback);
    void GuideToTips();
    void GuideToExpand();
    bool isGuidingTips() const { return guidingTips; }
    bool isGuidingExpand() const { return guidingExpand; }
    void ShowGuide();
    // Hides the hand and forgets the pair and the flags.
    void HideGuide();
    // Forgets the pair and the flags, leaving the hand as it is.
    void Clear();
    // Shows a message, cutting off any message in progress.
    void ShowGuideText(const std::string& text, float duration = 1.0f);
    // The board it spoke of has gone: the line fades (its text stays until the next one).
    void FadeOutText();
    // The message routine itself, which the tutorial waits for; the underscore is its long-standing
    // name, kept (ShowGuideText starts it on the controller).
    engine::Routine _ShowGuideText(std::string text, float duration = 0.0f);

    void Awake() override;
    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    // Where the hand's own point goes for its fingertip to point at a cell.
    engine::Vec3 CellPoint(const engine::Node& cell) const;
    // Points the hand at whichever cell of the pair is still to be tapped.
    void UpdateHand();
};

}  // namespace game
