// Hammer.h: the hammer item: picked up from its button, flies to a tapped cell, knocks it out
// and flies back.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Signal.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class Node;
}  // namespace engine

namespace game {

class Cell;
class GameController;
class ItemButton;

class Hammer : public engine::Behaviour {
  public:
    static constexpr const char* kLayerPath = "Canvas/HammerLayer";

    engine::Node* hammerLayer = nullptr;
    bool selected = false;
    engine::Animator* animator = nullptr;  // states "HammerIdle" and "HammerKnock"
    bool knocking = false;
    engine::Vec3 originPosition{};
    engine::Weak<Cell> selectedCell;
    engine::Button* button = nullptr;  // the hammer's own tap target, on while picked up
    // Set by the scene builder.
    GameController* gameController = nullptr;  // where a knocked cell leaves the board
    ItemButton* hammerButton = nullptr;        // its home, under the count badge
    float restScale = 0.3f;                    // on its button; picked up it is at scale 1
    // Picked up, it hovers here (in the button's space) clear of the button's count and caption,
    // following the button as the bar moves; null: it stays where it was picked up.
    engine::Vec3 heldOffset{};
    bool hovers = false;
    // Shown while it is picked up and idle: what to do with it, and how to put it back.
    engine::CanvasGroup* heldHint = nullptr;
    // A knock begins: the hint's mark goes.
    engine::Signal<> knockStarted;

    bool Selected() const { return selected; }
    // From the tap that starts a knock until the hammer is home again.
    bool KnockUnderWay() const { return knockUnderWay_; }
    // The cell a knock under way is to knock out, until the impact; null otherwise.
    Cell* CellToStrike() const { return knockUnderWay_ && !struck_ ? selectedCell.Get() : nullptr; }
    void SetSelected(bool v) { selected = v; }
    void Select();
    void UnSelect();
    void CheckHammer();
    void OnClick();
    void knockCell(Cell* cell);
    void OnKnock();
    void OnKnockEnd();
    // At rest on its button: above the button's face and icon, beneath its count badge.
    void SitBeneathBadge();

    void Awake() override;
    void Start() override;
    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    engine::Routine Knock(Cell* cell);
    engine::Node* HomeButton() const;
    void SetButtonEnabled(bool on);
    void ShowHeldHint(bool on);
    bool knockUnderWay_ = false;
    bool struck_ = false;
};

}  // namespace game
