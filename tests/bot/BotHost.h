// BotHost.h: one launch of the game for the bot: the scene headless over a real data folder,
// driven through the automation interface, with the two questions a player's eye answers
// (is this control on screen, would a tap here reach this cell).
#pragma once

#include <cstdint>
#include <string>

#include "app/GameSession.h"

namespace engine {
class Node;
}

namespace bot {

class BotHost : public app::GameSession {
  public:
    BotHost(const std::string& dataDir, uint64_t seed);
    ~BotHost() override;

    void Step() override;
    bool Ended() const override;
    bool Screenshot(const std::string& path, std::string& error) override;

    // A press of this control now would reach it: it is shown and nothing lies over it.
    bool CanPress(const std::string& name);
    // A tap at this cell's centre now would reach the cell (it is in the board window and
    // nothing lies over it).
    bool CanTap(int index);
    // The hammer is on its way to a cell, knocking, or on its way home.
    bool KnockUnderWay() const;
    long frames() const { return frames_; }

  private:
    bool Reaches(engine::Vec2 p, const engine::Node* target);
    long frames_ = 0;
};

}  // namespace bot
