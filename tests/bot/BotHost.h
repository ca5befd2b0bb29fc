// BotHost.h: one launch of the game for the bot: the scene headless over a real data folder,
// driven through the automation interface, with the two questions a player's eye answers
// (is this control on screen, would a tap here reach this cell).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AutomationHost.h"
#include "app/StateJson.h"

namespace engine {
class Node;
class RecordingLog;
class Scene;
}  // namespace engine

namespace game {
struct GameScene;
}

namespace app {
class AudioRecorder;
class GameDriver;
class VibratorRecorder;
}  // namespace app

namespace bot {

class BotHost : public app::AutomationHost {
  public:
    BotHost(const std::string& dataDir, uint64_t seed);
    ~BotHost() override;

    void Step() override;
    double GameTime() const override;
    engine::InputSystem& Input() override;
    float DragThreshold() const override;
    bool Ended() const override;
    bool CellCenter(int index, engine::Vec2& out, std::string& error) override;
    bool ControlCenter(const std::string& name, engine::Vec2& out, std::string& error) override;
    bool Debug(const std::string& name, std::string& error) override;
    bool Deal(int cols, const std::vector<int>& digits, std::string& error) override;
    std::string StateLine() override;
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
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<game::GameScene> game_;
    std::unique_ptr<app::GameDriver> driver_;
    app::AudioRecorder* audio_ = nullptr;
    app::VibratorRecorder* vibrator_ = nullptr;
    engine::RecordingLog* log_ = nullptr;
    app::RecordJsonCache recordCache_;
    long frames_ = 0;
};

}  // namespace bot
