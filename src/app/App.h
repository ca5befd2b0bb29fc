// App.h: the program: wires the platform services into the scene, builds the game, and runs
// either the interactive loop or the automation driver (headless or windowed).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/AutomationHost.h"
#include "app/Options.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/PointerMapper.h"

namespace engine {
class RecordingLog;
class Scene;
}  // namespace engine

namespace game {
struct GameScene;
}

namespace platform {
class SdlRenderer;
class SdlWindow;
}  // namespace platform

namespace app {

class AudioRecorder;
class GameDriver;
class VibratorRecorder;

class App : public AutomationHost {
  public:
    explicit App(Options options);
    ~App() override;

    // The exit status: 0 done, 1 could not start, 2 bad command line or script.
    int Run();

    // ------------------------------------------------------------ AutomationHost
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

  private:
    // Everything before the first frame; false with the exit status set.
    bool Start(int& status);
    void InstallServices(const std::string& dataDir);
    // One frame: window events, network, the scene, drawing, pacing.
    void Frame(float dt, bool livePointer);
    void PumpEvents(bool livePointer);
    void UpdateGeometry();
    void Draw();
    void RunInteractive();

    Options options_;
    std::string fontPath_;
    std::unique_ptr<platform::SdlWindow> window_;
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<platform::SdlRenderer> renderer_;
    std::unique_ptr<game::GameScene> game_;
    std::unique_ptr<GameDriver> driver_;
    platform::PointerMapper pointer_;
    platform::FramePacer pacer_;
    AudioRecorder* audio_ = nullptr;
    VibratorRecorder* vibrator_ = nullptr;
    engine::RecordingLog* log_ = nullptr;
    bool windowClosed_ = false;
    bool paced_ = false;  // a person may be watching: hold the frame rate
    int scriptLine_ = 0;
    double startedAt_ = 0;
};

}  // namespace app
