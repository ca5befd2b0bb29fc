// ItemController.h: the three items (hint, expand, hammer): what each press does, the counts'
// stores, and the item bar's place under the board.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Node;
}

namespace game {

class GameController;
class Hammer;
class ItemButton;

class ItemController : public engine::Behaviour {
  public:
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

    bool DisableItem() const { return disableItem; }
    void SetDisableItem(bool v) { disableItem = v; }
    void OnNormalLevel();
    void OnGuideLevel();
    void GoToFinalPosition() {}
    void OnTipsClick();
    void OnExpandClick();
    void OnHammerClick();
    // Spends one hammer for a knock; false when none is left.
    bool UseHammer();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    GameController* Board() const;
};

}  // namespace game
