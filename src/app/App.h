// App.h: the program: wires the platform services into the scene, builds the game, and runs
// either the interactive loop or the automation driver (headless or windowed).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Options.h"
#include "game/Debug/FrameRateLabel.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/FramePacer.h"
#include "platform/sdl/PointerMapper.h"
#include "platform/sdl/SdlTextInput.h"

namespace platform {
class SdlRenderer;
class SdlWindow;
}  // namespace platform

namespace app {

class App : public GameSession {
  public:
    explicit App(Options options);
    ~App() override;

    // The exit status: 0 done, 1 could not start, 2 bad command line or script.
    int Run();

    // ------------------------------------------------------------ AutomationHost
    void Step() override;
    bool Ended() const override;
    bool Screenshot(const std::string& path, std::string& error) override;

  private:
    // Everything before the first frame; false with the exit status set.
    bool Start(int& status);
    void InstallServices(const std::string& dataDir);
    // One frame: window events, network, the scene, and drawing when the frame changed the
    // picture (or always). True when it drew.
    bool Frame(float dt, bool livePointer, bool always);
    void PumpEvents(bool livePointer);
    void UpdateGeometry();
    void Draw();
    void RunInteractive();

    Options options_;
    platform::FontFiles fonts_;  // --font: one file for every text
    std::unique_ptr<platform::SdlWindow> window_;
    platform::SdlTextInput textInput_;
    std::unique_ptr<platform::SdlRenderer> renderer_;
    platform::PointerMapper pointer_;
    platform::FramePacer pacer_;
    game::FrameRateLabel frameRate_;
    bool windowClosed_ = false;
    bool paced_ = false;  // a person may be watching: hold the frame rate
    int scriptLine_ = 0;
    double startedAt_ = 0;
};

}  // namespace app
