// WebApp.cpp: start-up, the browser's frames, pointer mapping, scripts and screenshots.
#include "app/web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <random>

#include "app/ConsoleLog.h"
#include "app/RenderStatsJson.h"
#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "game/Network/LeaderboardClient.h"
#include "game/Online/WallClock.h"
#include "platform/common/PngWriter.h"
#include "platform/common/TextLayout.h"
#include "platform/web/BrowserStorage.h"
#include "platform/web/FetchHttp.h"
#include "platform/web/JsBridge.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebGlRenderer.h"
#include "platform/web/WebTextInput.h"
#include "platform/web/WebVibrator.h"

namespace app {

namespace {

constexpr float kScriptDt = 1.0f / 60.0f;
// A frame longer than this (a tab in the background, a debugger stop) counts as this long.
constexpr double kMaxDelta = 0.1;
// Pixels a finger or the mouse moves before a press becomes a drag, in CSS pixels as on the
// desktop's window pixels.
constexpr float kDragCssPixels = 10;
// Digits drawn at one size in a frame that make it a board's size, made ahead for all nine.
constexpr size_t kDigitsForASize = 9;
// How far a picked digit grows, at most, over its size at rest; how small a dealt cell's digit
// is as it grows in.
constexpr float kDigitGrowth = 1.5f;
constexpr float kDigitDealt = 0.5f;
// The scene's labels made ahead: short ones (the HUD's, the buttons' and panels' titles), up to
// an estimate of a share of the atlas, so that a long text or many never push out the board's.
constexpr size_t kAheadLabelBytes = 24;
constexpr int kAheadLabelPixels = 120;
constexpr double kAheadLabelArea = 600000;  // pixels

// The page hands over a malloc'd string, copied and freed here. Null means the parameter is
// absent, which stays distinct from an empty value.
std::optional<std::string> Param(const char* name) {
    char* value = nm_page_param(name);
    if (!value) return std::nullopt;
    std::string s(value);
    std::free(value);
    return s;
}

bool Flag(const char* name) {
    std::optional<std::string> v = Param(name);
    return v && (v->empty() || *v == "1" || *v == "true" || *v == "on");
}

// EM_TRUE asks for another callback. Once the game has quit, the page is told and EM_FALSE ends
// the loop, so that happens once.
EM_BOOL OnAnimationFrame(double nowMs, void* self) {
    auto* app = static_cast<WebApp*>(self);
    app->AnimationFrame(nowMs);
    if (!app->Ended()) return EM_TRUE;
    nm_page_quit();
    return EM_FALSE;
}

}  // namespace

WebOptions WebOptions::FromPage() {
    WebOptions o;
    if (std::optional<std::string> seed = Param("seed")) {
        uint64_t v = 0;
        auto [p, ec] = std::from_chars(seed->data(), seed->data() + seed->size(), v);
        if (ec == std::errc() && p == seed->data() + seed->size()) o.seed = v;
    }
    o.automation = Flag("automation");
    std::optional<std::string> network = Param("network");
    o.network = !(network && (*network == "0" || *network == "off" || *network == "false"));
    o.showFps = Flag("fps");
    o.verbose = Flag("verbose");
    o.reducedMotion = Flag("reducedmotion") || nm_page_reduced_motion();
    if (std::optional<std::string> url = Param("leaderboard")) {
        if (url->rfind("http://", 0) == 0 || url->rfind("https://", 0) == 0)
            o.leaderboardUrl = *url;
        else
            o.warning = "?leaderboard= needs an http:// or https:// address, not '" + *url +
                        "'; the default score service is used";
    } else if (std::string build = NM_WEB_LEADERBOARD; build == "origin") {
        // The page's own server passes the service through.
        if (char* origin = nm_page_origin()) {
            const std::string page = origin;
            free(origin);
            if (page.rfind("http", 0) == 0) o.leaderboardUrl = page + "/leaderboard";
        }
    } else if (!build.empty()) {
        o.leaderboardUrl = build;
    }
    return o;
}

WebApp::WebApp(WebOptions options) : options_(std::move(options)) {}

WebApp::~WebApp() {
    EndGame();
    if (engine::TextInput() == textInput_.get()) engine::SetTextInput(nullptr);
    renderer_.reset();
}

void WebApp::InstallServices() {
    engine::Services& s = scene_->services();
    InstallLog(std::make_unique<ConsoleLog>(options_.verbose, options_.leaderboardUrl,
                                            options_.network, "the page's leaderboard=URL"));
    if (!options_.warning.empty()) engine::LogWarning(options_.warning);
    uint64_t seed = options_.seed ? *options_.seed
                                  : (static_cast<uint64_t>(std::random_device{}()) << 32) ^
                                        std::random_device{}();
    s.random->Seed(seed);
    auto audio = std::make_unique<platform::WebAudio>();
    audio_ = audio.get();
    InstallDevices(std::move(audio), std::make_unique<platform::WebVibrator>());
    if (platform::BrowserStorage::Available()) {
        const bool full = platform::BrowserStorage::Full();
        s.files = std::make_unique<platform::BrowserStorage>("numbermatch", full);
        if (full)
            engine::LogWarning(
                "The browser's local storage is full: the saved record is read, but changes are "
                "not saved and are lost when the page closes");
    } else {
        s.files = std::make_unique<engine::MemoryFiles>("numbermatch");
        engine::LogWarning(
            "The browser refuses local storage: the record is kept in memory and is lost when the "
            "page closes");
    }
    // The page's keyboard for the nickname; the player's zone for the daily board's clock.
    textInput_ = std::make_unique<platform::WebTextInput>();
    engine::SetTextInput(textInput_.get());
    game::online::TheWallClock().offsetMinutes =
        EM_ASM_INT({ return -new Date().getTimezoneOffset(); });
    if (options_.network) {
        s.http = std::make_unique<platform::FetchHttp>();
    } else {
        s.http = std::make_unique<engine::RecordingHttp>();
    }
}

bool WebApp::Start(std::string& error) {
    scene_ = std::make_unique<engine::Scene>();
    renderer_ = std::make_unique<platform::WebGlRenderer>();
    // The canvas takes the screen's size before its context is made, so the drawing buffer is
    // made once at that size rather than made small and made again.
    MeasureCanvas();
    if (!renderer_->Init(error)) return false;
    InstallServices();
    // Scripted frames build their draw list only when it is shown.
    scene_->SetDrawEnabled(!options_.automation);
    if (!options_.leaderboardUrl.empty())
        game::LeaderboardClient::DefaultBaseUrlSetting() = options_.leaderboardUrl;
    // Under automation the game starts with the first script that is accepted, as the desktop
    // program starts only once its script file is checked: a refused one leaves no record.
    sceneOptions_.reducedMotion = options_.reducedMotion;
    if (!options_.automation) BuildGame();
    // The shaders compiled while the game was built.
    if (!renderer_->CheckResources(error)) return false;
    automation_ = std::make_unique<Automation>(*this, out_, err_);
    nm_page_install_input();
    emscripten_request_animation_frame_loop(OnAnimationFrame, this);
    return true;
}

void WebApp::MeasureCanvas() {
    struct {
        int width, height;
        float dpr;
        float top, right, bottom, left;
    } m{};
    nm_page_measure_canvas(&m);
    const platform::Letterbox before = renderer_->letterbox();
    renderer_->Resize(m.width, m.height);
    const platform::Letterbox& lb = renderer_->letterbox();
    if (lb.outputWidth != before.outputWidth || lb.outputHeight != before.outputHeight)
        dirty_ = true;
    const float unitsPerCss = std::max(m.dpr, 0.25f) / lb.scale;
    scene_->input().dragThreshold = kDragCssPixels * unitsPerCss;
    // The covered edges, in canvas units, counted only where they reach into the canvas (a
    // canvas narrower than the screen has the background between it and a side notch).
    const float dpr = std::max(m.dpr, 0.25f);
    scene_->SetScreen({lb.canvasWidth, lb.canvasHeight},
                      lb.CoveredEdges(m.top * dpr, m.bottom * dpr));
}

void WebApp::Draw(bool still) {
    renderer_->Draw(scene_->drawList(), scene_->textures(), still);
    ++framesDrawn_;
    lastDrawMs_ = nm_page_now_ms();
    if (!still) WantTexts();
    // A text drawn from a raster of a nearby size is drawn exact in a later frame, once the
    // page has its size ready: frames go on being drawn until then.
    if (renderer_->stats().nearbyTexts > 0) scene_->RequestRedraw();
    if (options_.showFps) {
        frameRate_.Update(nm_page_now_ms() / 1000.0, fps_, intervalMs_);
        renderer_->DrawFrameRate(frameRate_.FpsLine(), frameRate_.IntervalLine());
    }
}

void WebApp::Frame(float dt, bool draw) {
    scene_->Frame(dt);
    if (scene_->frameChanged()) dirty_ = true;
    // A context given back after a loss has nothing on it.
    if (renderer_->restores() != restoresSeen_) {
        restoresSeen_ = renderer_->restores();
        dirty_ = true;
    }
    // The frame-rate display changes every frame it shows.
    if (draw && (dirty_ || options_.showFps)) {
        Draw();
        dirty_ = false;
    }
}

void WebApp::AnimationFrame(double nowMs) {
    if (Ended()) return;
    if (nm_page_canvas_changed()) MeasureCanvas();
    if (options_.automation || scripting_) {
        // Only scripts advance the game: show where it is.
        if (dirty_) {
            scene_->BuildDrawList();
            Draw();
            dirty_ = false;
        }
    } else {
        double dt = kScriptDt;
        if (lastFrameMs_ >= 0) {
            double elapsed = nowMs - lastFrameMs_;
            // On a display faster than the target the extra animation frames are skipped.
            int target = std::max(1, scene_->targetFrameRate);
            if (elapsed < 1000.0 / target - 2.0) return;
            dt = std::min(elapsed / 1000.0, kMaxDelta);
            intervalMs_ = intervalMs_ * 0.9 + elapsed * 0.1;
            fps_ = intervalMs_ > 0 ? 1000.0 / intervalMs_ : 0;
        }
        lastFrameMs_ = nowMs;
        double t0 = nm_page_now_ms();
        Frame(static_cast<float>(dt), true);
        double cost = nm_page_now_ms() - t0;
        frameCpuMs_ = frameCpuMs_ == 0 ? cost : frameCpuMs_ * 0.95 + cost * 0.05;
    }
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        nm_page_first_frame();
    }
}

bool WebApp::Idle(double budgetMs) {
    if (Ended()) return false;
    const double until = nm_page_now_ms() + budgetMs;
    // At least one step: a budget of nothing still moves the work on. Sounds first: the first
    // tap plays one, and the texts wanted ahead are many.
    do {
        if (audio_ && audio_->PrepareAhead()) continue;
        if (!renderer_->MakeWantedText()) return false;
    } while (nm_page_now_ms() < until);
    return true;
}

bool WebApp::AtRest() const {
    return !dirty_ && nm_page_now_ms() - lastDrawMs_ >= kRestMs;
}

void WebApp::WantTexts() {
    const platform::Letterbox& lb = renderer_->letterbox();
    if (lb.scale != wantedScale_) {
        wantedScale_ = lb.scale;
        digitSizes_.clear();
        expectedWanted_ = 0;
        labelsWanted_ = false;
    }
    const size_t before = digitSizes_.size() + expectedWanted_ + (labelsWanted_ ? 1 : 0);
    // The rest and the steps a text passes from `smallest` times it, growing in, up to `largest`
    // times it, swelling.
    auto want = [&](const std::string& text, int pixels, bool bold, float largest,
                    float smallest = 1) {
        renderer_->WantText(text, pixels, bold);
        for (int step : platform::TextSizeSteps())
            if (step != pixels && step <= std::lround(static_cast<float>(pixels) * largest) &&
                step >= std::lround(static_cast<float>(pixels) * smallest))
                renderer_->WantText(text, step, bold);
    };
    // Digits at every size a board's worth of them shows at: all nine, for the cells to come
    // and for one picked, which grows.
    std::vector<std::pair<int, bool>> seen;
    for (const engine::DrawCmd& cmd : scene_->drawList().cmds) {
        if (cmd.kind != engine::DrawCmd::Kind::Text || cmd.text.size() != 1 || cmd.text[0] < '1' ||
            cmd.text[0] > '9')
            continue;
        seen.emplace_back(static_cast<int>(std::lround(cmd.fontSize * lb.scale)), cmd.bold);
    }
    std::sort(seen.begin(), seen.end());
    for (size_t i = 0; i < seen.size();) {
        size_t j = i;
        while (j < seen.size() && seen[j] == seen[i])
            ++j;
        if (j - i >= kDigitsForASize &&
            std::find(digitSizes_.begin(), digitSizes_.end(), seen[i]) == digitSizes_.end()) {
            digitSizes_.push_back(seen[i]);
            for (char d = '1'; d <= '9'; ++d)
                want(std::string(1, d), seen[i].first, seen[i].second, kDigitGrowth, kDigitDealt);
        }
        i = j;
    }
    const auto& expected = scene_->expectedTexts();
    for (; expectedWanted_ < expected.size(); ++expectedWanted_) {
        const engine::Scene::ExpectedText& e = expected[expectedWanted_];
        want(e.text, static_cast<int>(std::lround(e.fontSize * lb.scale)), e.bold, e.largest);
    }
    // The scene's labels at their size at rest, whether shown yet or not (the HUD before the
    // opening brings it in, the panels): the frame that first shows one only copies it.
    if (!labelsWanted_ && GameBuilt()) {
        labelsWanted_ = true;
        double area = 0;
        for (const auto& root : scene_->roots()) {
            for (const engine::Label* l : root->GetComponentsInChildren<engine::Label>(true)) {
                const int pixels = static_cast<int>(std::lround(l->fontSize * lb.scale));
                if (l->text.empty() || l->text.size() > kAheadLabelBytes || pixels <= 0 ||
                    pixels > kAheadLabelPixels)
                    continue;
                // About half a square of the size a byte: a Chinese character is three bytes
                // and about a square, a digit or a letter one byte and about half of one.
                area += 0.5 * static_cast<double>(l->text.size()) * pixels * pixels;
                if (area > kAheadLabelArea) break;
                renderer_->WantText(l->text, pixels, l->bold);
            }
        }
    }
    if (digitSizes_.size() + expectedWanted_ + (labelsWanted_ ? 1 : 0) != before &&
        renderer_->HasWantedText())
        nm_page_want_idle();
}

void WebApp::ProfileFrames(bool on) {
    profileFrames_ = on;
    renderer_->SetProfiling(on);
}

// Each step is 1/60 s of game time however long it really takes, which keeps scripts repeatable.
void WebApp::Step() {
    if (!profileFrames_) {
        Frame(kScriptDt, /*draw=*/false);
        return;
    }
    const double t0 = nm_page_now_ms();
    Frame(kScriptDt, /*draw=*/false);
    const double t1 = nm_page_now_ms();
    if (options_.automation) scene_->BuildDrawList();
    const double t2 = nm_page_now_ms();
    Draw();
    dirty_ = false;
    const double t3 = nm_page_now_ms();
    // Total and parts are replaced together, so they describe the same frame. The order of the
    // parts is the index LargestFramePart takes.
    if (t3 - t0 > largestFrameMs_) {
        largestFrameMs_ = t3 - t0;
        const platform::WebRenderStats& s = renderer_->stats();
        largestPartsNow_ = {t1 - t0,
                            t2 - t1,
                            t3 - t2,
                            static_cast<double>(s.textRenders),
                            s.textRenderMs,
                            static_cast<double>(s.shapesMade),
                            static_cast<double>(s.shapeUploads)};
    }
}

bool WebApp::Ended() const {
    return scene_->services().app->QuitRequested();
}

// The draw list is built here because scripted frames may have skipped it. Pixels are read
// straight after drawing, before control returns to the browser. True means the PNG was handed to
// the page.
bool WebApp::Screenshot(const std::string& path, std::string& error) {
    scene_->BuildDrawList();
    Draw(/*still=*/true);
    dirty_ = false;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!renderer_->ReadPixels(rgba, w, h)) {
        error = "cannot read the frame";
        return false;
    }
    std::vector<uint8_t> png = platform::EncodePng(w, h, rgba);
    nm_page_screenshot(path.c_str(), png.data(), static_cast<int>(png.size()));
    return true;
}

// A person's input is dropped while scripts drive the game, so it cannot change their result.
void WebApp::Pointer(int kind, int id, float x, float y) {
    if (options_.automation || scripting_ || Ended()) return;
    engine::Vec2 p = renderer_->letterbox().ToCanvas({x, y});
    engine::InputSystem& in = scene_->input();
    switch (kind) {
        case 0:
            in.PointerDown(p, id);
            break;
        case 1:
            in.PointerMove(p, id);
            break;
        case 2:
            in.PointerUp(p, id);
            break;
        default:
            // A touch the browser took away: released far off, so it counts as a drag and taps
            // nothing.
            in.PointerUp({-1.0e5f, -1.0e5f}, id);
            break;
    }
}

void WebApp::Wheel(float x, float y, float steps) {
    if (options_.automation || scripting_ || Ended()) return;
    scene_->input().Scroll(renderer_->letterbox().ToCanvas({x, y}), steps);
}

void WebApp::FlushOutput() {
    // Empties the stream and sends it line by line: "a\nb\n" makes two calls with no empty one at
    // the end, and a last line without a newline is still sent.
    auto send = [](std::ostringstream& s, int isError) {
        std::string text = s.str();
        if (text.empty()) return;
        s.str("");
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            nm_page_output(text.substr(start, end - start).c_str(), isError);
            start = end + 1;
        }
    };
    send(out_, 0);
    send(err_, 1);
}

int WebApp::BeginScript(const std::string& text) {
    script_.clear();
    nextCommand_ = 0;
    std::istringstream in(text);
    int status = Automation::ParseAll(in, script_, err_);
    FlushOutput();
    // A refused script leaves nothing to run; its messages have already gone to the page and no
    // game is built for it.
    if (status != 0) {
        script_.clear();
        return status;
    }
    if (!GameBuilt()) BuildGame();
    scripting_ = true;
    scene_->SetDrawEnabled(false);
    return 0;
}

int WebApp::RunNextCommand() {
    int status = 1;
    if (scripting_ && nextCommand_ < script_.size() && !Ended() && !automation_->quitCommand()) {
        status = automation_->Run({script_[nextCommand_++]}) == 0 ? 0 : 2;
        // A command may change the game outside a frame (a deal, a developer action).
        dirty_ = true;
        scene_->RequestRedraw();
        if (status == 0 &&
            (nextCommand_ >= script_.size() || Ended() || automation_->quitCommand()))
            status = 1;
    }
    FlushOutput();
    if (status != 0) {
        scripting_ = false;
        script_.clear();
        scene_->SetDrawEnabled(!options_.automation);
        // The live clock starts again from here, not from before the script.
        lastFrameMs_ = -1;
    }
    return status;
}

// These frames really advance the game, by n/60 s, without waiting for the display.
double WebApp::MeasureFrames(int n) {
    double update = 0, draw = 0;
    for (int i = 0; i < n; ++i) {
        double t0 = nm_page_now_ms();
        scene_->Frame(kScriptDt);
        if (options_.automation) scene_->BuildDrawList();
        double t1 = nm_page_now_ms();
        Draw();
        double t2 = nm_page_now_ms();
        update += t1 - t0;
        draw += t2 - t1;
    }
    dirty_ = false;
    // Returns before the divisions, keeping the split of the previous measurement.
    if (n <= 0) return 0;
    measuredUpdateMs_ = update / n;
    measuredDrawMs_ = draw / n;
    return (update + draw) / n;
}

// The caller's array must hold seven floats, and the page relies on their order.
void WebApp::Mapping(float out[7]) const {
    const platform::Letterbox& lb = renderer_->letterbox();
    out[0] = lb.scale;
    out[1] = lb.offsetX;
    out[2] = lb.offsetY;
    out[3] = static_cast<float>(lb.outputWidth);
    out[4] = static_cast<float>(lb.outputHeight);
    out[5] = lb.canvasWidth;
    out[6] = lb.canvasHeight;
}

std::string WebApp::RenderStatsJson() const {
    const platform::WebRenderStats& s = renderer_->stats();
    app::RenderStats r;
    r.frameCpuMs = frameCpuMs_;
    r.measuredUpdateMs = measuredUpdateMs_;
    r.measuredDrawMs = measuredDrawMs_;
    r.batches = s.batches;
    r.quads = s.quads;
    r.texts = s.texts;
    r.textRenders = s.textRenders;
    r.atlasResets = s.atlasResets;
    r.framesDrawn = framesDrawn_;
    r.textsAhead = renderer_->wantedTexts();
    r.expectedTexts = scene_->expectedTexts().size();
    r.frame = static_cast<uint64_t>(scene_->time().frameCount);
    return app::RenderStatsJson(r);
}

}  // namespace app
