// CellPathController.h: marks a hinted pair on the board and removes the mark when play moves on.
#pragma once

#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "game/Utils/Template.h"

namespace engine {
class Node;
}

namespace game {

class CellPathImage;
class Cell;
class GameController;

class CellPathController : public engine::Behaviour {
  public:
    // The controller of the current scene, registered when it is created (the last one wins).
    static CellPathController* Instance();

    engine::Node* canvas = nullptr;
    engine::Node* pathContainer = nullptr;
    GameController* gameController = nullptr;
    Template pathTemplate;                                  // one segment, carrying a CellPathImage
    std::vector<engine::Weak<engine::Node>> pathInstances;  // segments shown, in creation order
    std::pair<int, int> cellPair{0, 0};                     // last pair shown, smaller index first
    // An outline round each cell of the pair (a HintRing), shown with the band; optional.
    Template ringTemplate;
    std::vector<engine::Weak<engine::Node>> rings;

    // Colours the pair (scrolling its first cell into view first) and draws the band between
    // them: one segment, or two when the pair joins across a row end. Started by the hint.
    engine::Routine ShowPathBetween(int cell1Index, int cell2Index);
    // The hint chose a pair: ShowPathBetween as a routine of the board.
    void OnHint(int cell1Index, int cell2Index);
    // Fades out and forgets every segment and ring.
    void HidePath();
    // Returns the cells of cellPair to their value colours.
    void HideCell();
    void HidePathAndCell();
    // A tap outside the shown pair hides it.
    void OnCellClick(int cellIndex);

    void Awake() override;
    bool WantsUpdate() const override { return false; }

  private:
    // A new segment under pathContainer, appended to pathInstances.
    CellPathImage* MakeSegment();
    void RingCell(engine::Node* cell);
    // The pair's views, held made while the band and rings follow them.
    engine::Weak<Cell> heldFirst_, heldSecond_;
    void ReleasePair();
};

}  // namespace game
