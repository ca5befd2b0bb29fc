// CellPool.h: hands out cell views, reusing hidden children of the grid before making new ones.
#pragma once

#include <utility>

#include "game/Utils/Template.h"

namespace engine {
class Node;
}

namespace game {

class CellPool {
  public:
    // The board's grid (the views' parent) and its cell template.
    CellPool(engine::Node* gridParent, Template cellTemplate)
        : gridParent_(gridParent), cellTemplate_(std::move(cellTemplate)) {}
    // A shown cell view: the first hidden child of the grid (reset), or a new one from the cell
    // template as the grid's last child. Null only when the scene gave no template or grid.
    engine::Node* Create();

  private:
    engine::Node* FindNotUsedObject() const;
    engine::Node* gridParent_;
    Template cellTemplate_;
};

}  // namespace game
