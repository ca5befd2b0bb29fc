// CellPool.h: hands out cell views, reusing hidden children of the grid before making new ones.
#pragma once

namespace engine {
class Node;
}

namespace game {

class GameController;

class CellPool {
  public:
    explicit CellPool(GameController* controller) : _controller(controller) {}
    // A shown cell view: the first hidden child of the grid (reset), or a new one from the cell
    // template as the grid's last child. Null only when the scene gave no template or grid.
    engine::Node* Create();

  private:
    engine::Node* FindNotUsedObject() const;
    GameController* _controller;
};

}  // namespace game
