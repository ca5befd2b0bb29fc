// GameSession.h: what a running program is apart from its platform: the scene, the game built in
// it, the recorders behind the state line, and the automation calls that only read or drive the
// game. The desktop program and the browser program each add their frames, drawing and devices.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AutomationHost.h"
#include "app/StateJson.h"

namespace engine {
class IAudio;
class IVibrator;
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

class GameSession : public AutomationHost {
  public:
    GameSession();
    ~GameSession() override;

    double GameTime() const override;
    engine::InputSystem& Input() override;
    float DragThreshold() const override;
    bool CellCenter(int index, engine::Vec2& out, std::string& error) override;
    bool ControlCenter(const std::string& name, engine::Vec2& out, std::string& error) override;
    // The area the control takes taps in (canvas coordinates); false when it is not on screen.
    bool ControlRect(const std::string& name, engine::Rect& out, std::string& error);
    bool Debug(const std::string& name, std::string& error) override;
    bool Deal(int cols, const std::vector<int>& digits, std::string& error) override;
    std::string StateLine() override;
    std::string MovesLine() override;
    // Writes the game in play to the record when the player keeps it: the window closes or the
    // page is hidden, and the program may not get another chance.
    void KeepGame();

    // Another program or tab wrote the saved record: the game takes in what it stored.
    void TakeInStoredRecord();

  protected:
    // The log, kept for the state line; first, so the devices made next can already log.
    void InstallLog(std::unique_ptr<engine::RecordingLog> log);
    // The audio and vibrator, wrapped in recorders for the state line.
    void InstallDevices(std::unique_ptr<engine::IAudio> audio,
                        std::unique_ptr<engine::IVibrator> vibrator);
    // Builds the game in the scene once every service is in place.
    void BuildGame();
    bool GameBuilt() const { return game_ != nullptr; }
    // The game and the scene go before the services and the renderer they may still talk to.
    void EndGame();

    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<game::GameScene> game_;
    std::unique_ptr<GameDriver> driver_;
    AudioRecorder* audio_ = nullptr;
    VibratorRecorder* vibrator_ = nullptr;
    engine::RecordingLog* log_ = nullptr;
    RecordJsonCache recordCache_;
};

}  // namespace app
