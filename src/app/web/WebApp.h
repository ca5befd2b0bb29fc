// WebApp.h: the browser program: the game on the page's canvas, stepped by requestAnimationFrame,
// with the page's touch, storage, audio, fetch and vibration, and the automation driver reachable
// from JavaScript (window.numberMatch.run in web/index.html).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Automation.h"
#include "app/GameSession.h"
#include "game/Debug/FrameRateLabel.h"
#include "platform/web/WebTextInput.h"

namespace platform {
class WebAudio;
class WebGlRenderer;
}  // namespace platform

namespace app {

// What the page's address asks for (?seed=7&automation=1&leaderboard=...).
struct WebOptions {
    std::optional<uint64_t> seed;
    // The game advances only through scripts, so a test's runs are repeatable.
    bool automation = false;
    bool network = true;
    bool showFps = false;
    bool verbose = false;
    // The system asks for less motion (prefers-reduced-motion), or the query's reducedmotion=1.
    bool reducedMotion = false;
    std::string leaderboardUrl;
    // A query value the page could not use, said in the log once the game starts.
    std::string warning;

    static WebOptions FromPage();
};

class WebApp : public GameSession {
  public:
    explicit WebApp(WebOptions options);
    ~WebApp() override;

    // Installs the services, builds the game and starts the frame loop. False when the page
    // cannot run it (no WebGL 2); the reason is in error.
    bool Start(std::string& error);

    // ------------------------------------------------------------ AutomationHost
    void Step() override;
    bool Ended() const override;
    bool Screenshot(const std::string& path, std::string& error) override;

    // ------------------------------------------------------------ from the page
    // One animation frame of the browser, at its clock in milliseconds.
    void AnimationFrame(double nowMs);
    // kind: 0 down, 1 move, 2 up, 3 cancelled; x, y in the canvas's backing pixels.
    void Pointer(int kind, int id, float x, float y);
    void Wheel(float x, float y, float steps);

    // A script: checked whole first (a bad line runs nothing), then one command a call so the
    // page can let the browser breathe (and deliver network answers) in between.
    int BeginScript(const std::string& text);
    // 0: more to run, 1: the script ended (or quit), 2: a command failed.
    int RunNextCommand();

    // Work ahead of need while the page is idle, for about budgetMs: the sound effects, each
    // made before its first play, and texts before they show. True while some is left.
    bool Idle(double budgetMs);
    // Nothing drawn for kRestMs and nothing waiting to be: work longer than a frame delays no
    // motion now.
    bool AtRest() const;
    static constexpr double kRestMs = 1000;

    // Frame cost on the page's own frames: scene and drawing, milliseconds, averaged.
    double FrameCpuMs() const { return frameCpuMs_; }
    // Runs n frames as the page would (each drawn) and returns their mean cost in milliseconds.
    double MeasureFrames(int n);
    // For benchmarks, off by default: while on, every frame a script runs is also drawn (as a
    // player's frame would be) and the costliest is kept, scene and drawing together.
    void ProfileFrames(bool on);
    // The costliest frame, milliseconds, since the last call; its parts (the scene's frame, the
    // draw list, drawing) stay readable until the next.
    double TakeLargestFrameMs() {
        largestParts_ = std::exchange(largestPartsNow_, {});
        return std::exchange(largestFrameMs_, 0.0);
    }
    // 0..2: milliseconds of the parts; 3: texts drawn into the atlas in that frame, 4: their
    // milliseconds; 5: shapes made, 6: shapes put into the atlas.
    double LargestFramePart(int i) const {
        return i >= 0 && i < static_cast<int>(largestParts_.size()) ? largestParts_[i] : 0;
    }
    // Canvas mapping for the page: scale, offsetX, offsetY, output width, output height, canvas
    // width, canvas height.
    void Mapping(float out[7]) const;
    std::string RenderStatsJson() const;

  private:
    std::unique_ptr<platform::WebTextInput> textInput_;
    void InstallServices();
    void MeasureCanvas();
    // One frame of the game of dt seconds, drawn when drawing is on.
    void Frame(float dt, bool draw);
    // still: a frame drawn to be kept (a screenshot), its texts each at its exact size.
    void Draw(bool still = false);
    void FlushOutput();
    // Asks the renderer for the texts the game will show (digits at the sizes on the board,
    // the scene's expected texts), to be made in the page's idle time.
    void WantTexts();

    WebOptions options_;
    std::unique_ptr<platform::WebGlRenderer> renderer_;
    platform::WebAudio* audio_ = nullptr;  // owned by the services
    std::ostringstream out_, err_;
    std::unique_ptr<Automation> automation_;
    std::vector<Command> script_;
    size_t nextCommand_ = 0;
    bool scripting_ = false;
    double lastFrameMs_ = -1;
    bool firstFrameShown_ = false;
    bool dirty_ = true;  // the shown frame is older than the game
    uint64_t framesDrawn_ = 0;
    double lastDrawMs_ = 0;                         // the page's clock at the last frame drawn
    float wantedScale_ = 0;                         // the letterbox scale the wants were for
    std::vector<std::pair<int, bool>> digitSizes_;  // pixel sizes and weights wanted
    size_t expectedWanted_ = 0;                     // the scene's expected texts asked for
    bool labelsWanted_ = false;                     // the scene's labels asked for
    uint64_t restoresSeen_ = 0;
    double frameCpuMs_ = 0;
    // The split of the last MeasureFrames: scene update (with the draw list) and drawing.
    double measuredUpdateMs_ = 0, measuredDrawMs_ = 0;
    bool profileFrames_ = false;
    double largestFrameMs_ = 0;
    std::array<double, 7> largestPartsNow_{}, largestParts_{};
    // Frame rate for the developer display.
    double fps_ = 0, intervalMs_ = 0;
    game::FrameRateLabel frameRate_;
};

}  // namespace app
