// GameDriver.h: the automation driver's view of the game: where a cell or a named control is on
// the canvas, the developer actions, and dealing a board.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace game {
class DebugManager;
class GameController;
struct GameScene;
}  // namespace game

namespace app {

class GameDriver {
  public:
    GameDriver(engine::Scene& scene, game::GameScene* gameScene)
        : scene_(scene), game_(gameScene) {}

    // Centre of a node's rectangle in canvas coordinates.
    static engine::Vec2 NodeCenter(const engine::Node* n);
    // Centre of a board position in canvas coordinates: of its view, or of its slot when it has
    // none (away from the window).
    static engine::Vec2 PositionCenter(const game::GameController& gc, int index);

    bool CellCenter(int index, engine::Vec2& out, std::string& error) const;
    // shown is false (and true returned) when the control exists but is not on screen.
    bool ControlCenter(const std::string& name, engine::Vec2& out, bool& shown,
                       std::string& error) const;
    // The area a control takes taps in, in canvas coordinates: its own rectangle or its larger
    // clear hit area.
    static engine::Rect TargetRect(const engine::Node* control);
    bool ControlRect(const std::string& name, engine::Rect& out, bool& shown,
                     std::string& error) const;
    bool Debug(const std::string& name, std::string& error);
    // Starts InitializeBoard(cols, digits, false); Dealing() is true until it ends.
    bool StartDeal(int cols, const std::vector<int>& digits, std::string& error);
    bool Dealing() const;

  private:
    game::GameController* Board() const;
    engine::Scene& scene_;
    game::GameScene* game_;
    engine::RoutineHandle deal_;
    engine::Weak<game::DebugManager> debug_;
};

}  // namespace app
