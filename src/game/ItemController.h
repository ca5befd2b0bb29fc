// ItemController.h: the three items (hint, expand, hammer): what each press does, the counts'
// stores, and the item bar's place under the board.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Signal.h"
#include "game/Sound/SoundClip.h"

namespace engine {
class Node;
}

namespace game {

class Cell;
class GameController;
class GameLocalDataManager;
class GameStateManager;
class GuideController;
class Hammer;
class ItemButton;
class SoundManager;

class ItemController : public engine::Behaviour {
  public:
    // The controller of the current scene, registered when it is created (the last one wins).
    static ItemController* Instance();

    GameController* gameController = nullptr;
    engine::Node* canvas = nullptr;
    float gapWidthBoard = 100;
    ItemButton* tipsButton = nullptr;
    ItemButton* expandButton = nullptr;
    ItemButton* hammerButton = nullptr;
    Hammer* hammer = nullptr;
    engine::Vec3 targetPosition{0, 119, 0};
    engine::Vec3 guidePosition{0, 420, 0};
    bool disableItem = false;
    // Set by the scene builder.
    GuideController* guideController = nullptr;
    SoundManager* soundManager = nullptr;
    GameStateManager* stateManager = nullptr;
    GameLocalDataManager* localData = nullptr;  // the counts and whether the tutorial is done

    bool DisableItem() const { return disableItem; }
    void SetDisableItem(bool v) { disableItem = v; }
    void OnNormalLevel();
    void OnGuideLevel();
    // A restart has begun: an exhausted badge of the old game goes, so none shows through the
    // opening before the new counts are dealt.
    void OnRestart();
    void GoToFinalPosition() {}
    void OnTipsClick();
    void OnExpandClick();
    void OnHammerClick();
    // Spends one hammer for a knock; false when none is left.
    bool UseHammer();
    // A tap on a cell while the hammer is picked up spends one and knocks the cell out; true
    // when it did (the board then does nothing else with the tap).
    bool TakeCellTap(Cell* cell);
    // A knock on this cell is about to spend a hammer, whose count the record writes at once.
    engine::Signal<Cell*> hammerSpending;

    void Awake() override;
    void Update() override;
    bool FollowsScene() const override { return true; }

  private:
    bool GuideFinished() const;
    void Play(SoundClip clip) const;
    // A press that cannot be granted: the button shakes and the refusal sounds, so the player
    // knows the tap arrived.
    void Refuse(ItemButton* shaken);
};

}  // namespace game
