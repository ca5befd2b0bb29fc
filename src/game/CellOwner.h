// CellOwner.h: what a cell view asks of the board it belongs to: the column count that turns its
// row and column into an index, the colours and the burst it shows, and where its taps go. The
// board (GameController) is the one owner; the cell knows no more of it than this.
#pragma once

#include "engine/Math.h"
#include "game/Utils/Template.h"

namespace engine {
class Node;
}

namespace game {

class Cell;

class CellOwner {
  public:
    virtual int Cols() const = 0;
    virtual engine::Color GetCellColorByValue(int value) const = 0;
    virtual engine::Color TipsSelectedColor() const = 0;
    // The burst a removed cell leaves behind and the layer it plays in (either may be unset).
    virtual const Template& EliminateParticleTemplate() const = 0;
    virtual engine::Node* ParticleLayer() const = 0;
    // A tap released, without a drag, on a cell of the board that holds a digit.
    virtual void OnCellTapped(Cell* cell) = 0;
    // Effects fade in place instead of turning, shaking or flying.
    virtual bool ReducedMotion() const { return false; }

  protected:
    ~CellOwner() = default;
};

}  // namespace game
