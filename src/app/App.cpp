// App.cpp: start-up order, the frame, and the two ways of running.
#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "app/Automation.h"
#include "app/ConsoleLog.h"
#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/TextInput.h"
#include "game/Network/LeaderboardClient.h"
#include "game/Online/WallClock.h"
#include "platform/common/PngWriter.h"
#include "platform/posix/DiskFiles.h"
#include "platform/sdl/CurlHttp.h"
#include "platform/sdl/DataFolder.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextInput.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/ZlibDeflate.h"

namespace app {

namespace {

constexpr float kScriptDt = 1.0f / 60.0f;
// At rest the loop wakes at least this often (seconds), whatever the scene waits for.
constexpr double kLongestRest = 1.0;

void Fatal(const std::string& text) {
    std::cerr << "numbermatch: " << text << std::endl;
}

}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    if (engine::TextInput() == &textInput_) engine::SetTextInput(nullptr);
    // The scene's components go first: they may still talk to the services and the renderer.
    EndGame();
    renderer_.reset();
    window_.reset();
    SDL_Quit();
}

void App::InstallServices(const std::string& dataDir) {
    engine::Services& s = scene_->services();
    InstallLog(
        std::make_unique<ConsoleLog>(options_.verbose, options_.leaderboardUrl, options_.network));
    uint64_t seed = options_.seed ? *options_.seed
                                  : (static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                        std::random_device{}();
    s.random->Seed(seed);
    // The desktop has no vibration motor; the requests are only recorded.
    InstallDevices(std::make_unique<platform::SdlAudio>(/*openDevice=*/!options_.headless),
                   std::make_unique<engine::RecordingVibrator>());
    auto files = std::make_unique<platform::DiskFiles>(dataDir);
    // Saves come from the frame (every move, with the game kept): the store writes on its thread.
    files->FlushInBackground(true);
    s.files = std::move(files);
    if (options_.network) {
        s.http = std::make_unique<platform::CurlHttp>(
            platform::HttpSettings{options_.connectTimeoutMs, options_.requestTimeoutMs});
    } else {
        s.http = std::make_unique<engine::RecordingHttp>();
    }
}

bool App::Start(int& status) {
    startedAt_ = SDL_GetPerformanceCounter() / static_cast<double>(SDL_GetPerformanceFrequency());
    status = 2;
    // Command-line faults first, before any window opens.
    if (!options_.font.empty()) {
        fonts_.cjk = options_.font;
        std::string why;
        if (!platform::TextCache::CheckFont(fonts_.cjk, why)) {
            Fatal("cannot use font " + fonts_.cjk + ": " + why);
            return false;
        }
    } else if (!options_.headless) {
        fonts_ = platform::FindFontFiles();
        if (fonts_.cjk.empty()) {
            Fatal("no font found: install fonts-wqy-microhei or pass --font FILE");
            return false;
        }
    }
    std::string error;
    std::string dataDir = platform::ResolveDataFolder(options_.dataDir, error);
    if (dataDir.empty()) {
        Fatal("cannot make the data folder " + error);
        return false;
    }

    status = 1;
    if (!options_.headless) {
        window_ = std::make_unique<platform::SdlWindow>();
        if (!window_->Open("Number Match", options_.width, options_.height, error,
                           /*fitToDisplay=*/!options_.sizeGiven)) {
            Fatal(error);
            return false;
        }
        paced_ = !window_->invisible();
        // Without a display SDL falls back to its invisible driver; a game nobody can see and
        // no script drives would run forever.
        if (window_->invisible() && options_.script.empty()) {
            Fatal(
                "no display to open the window on (set DISPLAY, or drive the game with "
                "--script)");
            return false;
        }
    }
    scene_ = std::make_unique<engine::Scene>();
    InstallServices(dataDir);
    // The keyboard for the nickname, in a window; the player's zone for the daily board's clock.
    if (window_) engine::SetTextInput(&textInput_);
    {
        const time_t now = time(nullptr);
        tm local{};
        if (localtime_r(&now, &local))
            game::online::TheWallClock().offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    }
    if (window_) {
        renderer_ = std::make_unique<platform::SdlRenderer>(window_->renderer(), fonts_);
        // A window of any shape: the canvas takes it, and what is left shows the background.
        renderer_->SetFollowsOutputShape(true);
        scene_->SetDrawEnabled(true);
        UpdateGeometry();
    }
    if (!options_.leaderboardUrl.empty())
        game::LeaderboardClient::DefaultBaseUrlSetting() = options_.leaderboardUrl;
    sceneOptions_.reducedMotion = options_.reducedMotion;
    sceneOptions_.online = options_.online;
    BuildGame();
    status = 0;
    return true;
}

void App::UpdateGeometry() {
    if (!renderer_) return;
    renderer_->UpdateOutputSize();
    const platform::Letterbox& lb = renderer_->letterbox();
    scene_->SetScreen({lb.canvasWidth, lb.canvasHeight}, {});
    int w = 0, h = 0;
    window_->WindowSize(w, h);
    pointer_.SetGeometry(renderer_->letterbox(), w, h);
    scene_->input().dragThreshold = pointer_.DragThresholdCanvas();
}

void App::PumpEvents(bool livePointer) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            windowClosed_ = true;
        } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                 e.window.event == SDL_WINDOWEVENT_RESIZED)) {
            UpdateGeometry();
            scene_->RequestRedraw();
        } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                 e.window.event == SDL_WINDOWEVENT_SHOWN ||
                                                 e.window.event == SDL_WINDOWEVENT_RESTORED)) {
            // The window's content may be gone: what is shown is drawn again.
            scene_->RequestRedraw();
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            // The player may come from another window of the game: what it stored is taken in,
            // as the browser does on its storage event.
            TakeInStoredRecord();
        } else if (livePointer && textInput_.Handle(e)) {
            // The keyboard's text went to the field that asked for it.
        } else if (livePointer) {
            // During a script only the script's pointer counts, so a run is repeatable.
            pointer_.Handle(e, scene_->input());
        }
    }
}

void App::Draw() {
    renderer_->Draw(scene_->drawList(), scene_->textures());
    if (options_.showFps) {
        frameRate_.Update(SDL_GetTicks64() / 1000.0, pacer_.fps(), pacer_.intervalMs());
        renderer_->DrawFrameRate(frameRate_.FpsLine(), frameRate_.IntervalLine());
    }
}

bool App::Frame(float dt, bool livePointer, bool always) {
    if (window_) PumpEvents(livePointer);
    scene_->Frame(dt);
    // A script's frames are all drawn, as before: the text cache learns each size in the frame
    // it first shows, so a screenshot's texts come out as they always have.
    const bool draw = renderer_ && (always || scene_->frameChanged() || options_.showFps);
    if (draw) {
        Draw();
        renderer_->Present();
        // A text drawn from another size's raster is drawn exact in the next frame.
        if (renderer_->stats().scaledTexts > 0) scene_->RequestRedraw();
    }
    // For measuring start-up: the time from the start of Start() to the end of the first frame.
    if (scene_->time().frameCount == 1 && std::getenv("NM_REPORT_STARTUP")) {
        double now =
            SDL_GetPerformanceCounter() / static_cast<double>(SDL_GetPerformanceFrequency());
        std::cerr << "first frame after " << (now - startedAt_) * 1000.0 << " ms" << std::endl;
    }
    return draw;
}

void App::Step() {
    Frame(kScriptDt, /*livePointer=*/false, /*always=*/true);
    // Paced only when someone can watch; vsync alone would run faster than the target on a
    // fast display.
    if (paced_) {
        int target = scene_->targetFrameRate;
        if (window_->vsync() && std::abs(window_->refreshRate() - target) <= 1) target = 0;
        pacer_.EndFrame(target);
    } else if (options_.showFps) {
        pacer_.EndFrame(0);
    }
}

void App::RunInteractive() {
    float dt = kScriptDt;
    while (!Ended()) {
        const bool drew = Frame(dt, /*livePointer=*/true, /*always=*/false);
        const double rest = drew ? 0 : scene_->RestFor();
        if (paced_ && rest > 0) {
            // Nothing moves: sleep until the scene's next timer or the next event, and let the
            // next frame's time cover the sleep so that the timer fires on time.
            const double wait = std::min(rest, kLongestRest);
            SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
            dt = static_cast<float>(pacer_.EndRest(wait + 0.05));
            continue;
        }
        int target = scene_->targetFrameRate;
        if (window_->vsync() && std::abs(window_->refreshRate() - target) <= 1) target = 0;
        dt = static_cast<float>(pacer_.EndFrame(paced_ ? target : 0));
    }
}

bool App::Ended() const {
    return windowClosed_ || scene_->services().app->QuitRequested();
}

bool App::Screenshot(const std::string& path, std::string& error) {
    if (!renderer_) {
        error =
            "needs a renderer (run without --headless; SDL_VIDEODRIVER=offscreen works "
            "without a display)";
        return false;
    }
    // Drawn again into the back buffer: after a present its content is undefined.
    scene_->BuildDrawList();
    Draw();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer_->ReadPixels(rgba, w, h)) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    renderer_->Present();
    error = platform::WritePng(path, w, h, rgba, platform::ZlibDeflate);
    return error.empty();
}

int App::Run() {
    // A script file is checked whole before anything starts, so a bad line runs nothing; then it
    // is read again line by line as it runs, so its length costs no memory. A pipe, a device or
    // standard input can be read only once and may never end: it is run as it streams, each
    // line checked when it comes, with the same line limit.
    const bool fromStdin = options_.script == "-";
    std::ifstream file;
    if (!options_.script.empty() && !fromStdin) {
        std::error_code ec;
        const auto kind = std::filesystem::status(options_.script, ec).type();
        if (kind == std::filesystem::file_type::directory) {
            Fatal("cannot read script " + options_.script + ": it is a folder");
            return 2;
        }
        file.open(options_.script);
        if (!file) {
            Fatal("cannot read script " + options_.script);
            return 2;
        }
        if (kind == std::filesystem::file_type::regular) {
            if (int status = Automation::CheckAll(file, std::cerr); status != 0) return status;
            file.clear();
            file.seekg(0);
            if (!file) {
                Fatal("cannot read script " + options_.script);
                return 2;
            }
        }
    }
    int status = 0;
    if (!Start(status)) return status;
    if (!options_.script.empty()) {
        Automation automation(*this, std::cout, std::cerr);
        int result = automation.RunStream(fromStdin ? std::cin : static_cast<std::istream&>(file));
        // Standard input shares its buffer with C's stdio, which reports a failed read (a
        // folder given as input, say) as an ordinary end; only its error flag tells them apart.
        if (fromStdin && result == 0 && std::ferror(stdin)) {
            Fatal("the script on standard input could not be read");
            return 2;
        }
        if (result != 0 || automation.quitCommand() || !window_) {
            KeepGame();
            return result;
        }
    }
    if (window_) RunInteractive();
    // The window closed: the board as the player left it.
    KeepGame();
    return 0;
}

}  // namespace app
