// AutomationHost.h: what the automation driver needs from the running program: frames, the
// pointer, the game's cells and controls, developer actions, the state line and screenshots.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {
class InputSystem;
}

namespace app {

class AutomationHost {
  public:
    virtual ~AutomationHost() = default;
    // One frame of 1/60 s (drawn and shown when there is a window).
    virtual void Step() = 0;
    virtual double GameTime() const = 0;
    virtual engine::InputSystem& Input() = 0;
    virtual float DragThreshold() const = 0;
    // True once the program was asked to end (quit, a closed window, a refused consent).
    virtual bool Ended() const = 0;

    // Canvas centre of the cell view with this board index / of a named control.
    virtual bool CellCenter(int index, engine::Vec2& out, std::string& error) = 0;
    virtual bool ControlCenter(const std::string& name, engine::Vec2& out, std::string& error) = 0;
    virtual bool Debug(const std::string& name, std::string& error) = 0;
    // Deals the digits and returns once the deal has finished.
    virtual bool Deal(int cols, const std::vector<int>& digits, std::string& error) = 0;
    virtual std::string StateLine() = 0;
    // The game in play as its record holds it: seed, rules, moves, score and stage.
    virtual std::string MovesLine() { return "{}"; }
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
};

}  // namespace app
