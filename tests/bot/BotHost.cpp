// BotHost.cpp: the scene, its services and the automation driver for one launch.
#include "BotHost.h"

#include "app/AudioRecorder.h"
#include "app/GameDriver.h"
#include "app/VibratorRecorder.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/Item/Hammer.h"
#include "game/ItemController.h"
#include "game/scene/GameScene.h"
#include "platform/posix/DiskFiles.h"

namespace bot {

namespace {
constexpr float kDt = 1.0f / 60.0f;

// A long run plays many thousands of sounds and taps; nothing needs them beyond the state line.
class NullAudio : public engine::IAudio {
  public:
    void PlayOneShot(const std::string&) override {}
    void PlayMusic(const std::string&) override {}
    void StopMusic() override {}
    bool HasClip(const std::string&) const override { return true; }
};
class NullVibrator : public engine::IVibrator {
  public:
    void Vibrate(int64_t) override {}
    void Cancel() override {}
};
}  // namespace

BotHost::BotHost(const std::string& dataDir, uint64_t seed) {
    // A new scene is a new game: its record store reads the file again, as a launch does.
    scene_ = std::make_unique<engine::Scene>();
    engine::Services& s = scene_->services();
    auto log = std::make_unique<engine::RecordingLog>();
    log->maxEntries = 2000;
    log_ = log.get();
    s.log = std::move(log);
    s.random->Seed(seed);
    auto audio = std::make_unique<app::AudioRecorder>(std::make_unique<NullAudio>());
    audio_ = audio.get();
    s.audio = std::move(audio);
    auto vibrator = std::make_unique<app::VibratorRecorder>(std::make_unique<NullVibrator>());
    vibrator_ = vibrator.get();
    s.vibrator = std::move(vibrator);
    s.files = std::make_unique<platform::DiskFiles>(dataDir);
    s.http = std::make_unique<engine::RecordingHttp>();
    game_ = game::BuildGameScene(*scene_);
    driver_ = std::make_unique<app::GameDriver>(*scene_, game_.get());
}

BotHost::~BotHost() {
    driver_.reset();
    game_.reset();
    scene_.reset();
}

void BotHost::Step() {
    scene_->Frame(kDt);
    ++frames_;
}

double BotHost::GameTime() const {
    return scene_->time().time;
}
engine::InputSystem& BotHost::Input() {
    return scene_->input();
}
float BotHost::DragThreshold() const {
    return scene_->input().dragThreshold;
}
bool BotHost::Ended() const {
    return scene_->services().app->QuitRequested();
}

bool BotHost::CellCenter(int index, engine::Vec2& out, std::string& error) {
    return driver_->CellCenter(index, out, error);
}

bool BotHost::ControlCenter(const std::string& name, engine::Vec2& out, std::string& error) {
    bool shown = true;
    if (!driver_->ControlCenter(name, out, shown, error)) return false;
    if (!shown) {
        error = "the control is not on screen";
        return false;
    }
    return true;
}

bool BotHost::Debug(const std::string& name, std::string& error) {
    return driver_->Debug(name, error);
}

bool BotHost::Deal(int cols, const std::vector<int>& digits, std::string& error) {
    if (!driver_->StartDeal(cols, digits, error)) return false;
    const double limit = GameTime() + 60.0;
    while (driver_->Dealing() && !Ended()) {
        if (GameTime() > limit) {
            error = "the deal did not finish within 60 s of game time";
            return false;
        }
        Step();
    }
    return true;
}

std::string BotHost::StateLine() {
    return app::BuildStateLine({scene_.get(), game_.get(), audio_, vibrator_, log_, &recordCache_});
}

bool BotHost::Screenshot(const std::string&, std::string& error) {
    error = "the bot draws nothing";
    return false;
}

bool BotHost::Reaches(engine::Vec2 p, const engine::Node* target) {
    const engine::Node* hit = scene_->input().Raycast(p);
    return hit && (hit == target || hit->IsChildOf(target));
}

bool BotHost::CanPress(const std::string& name) {
    auto it = game_->controls.find(name);
    if (it == game_->controls.end() || !it->second || !it->second->activeInHierarchy())
        return false;
    return Reaches(app::GameDriver::NodeCenter(it->second), it->second);
}

bool BotHost::CanTap(int index) {
    game::GameController* gc = game_->gameController;
    if (!gc || index < 0 || index >= static_cast<int>(gc->Cells().size())) return false;
    const game::Cell* cell = gc->Cells()[static_cast<size_t>(index)];
    return cell && Reaches(app::GameDriver::NodeCenter(cell->node()), cell->node());
}

bool BotHost::KnockUnderWay() const {
    game::ItemController* items = game_->itemController;
    return items && items->hammer && items->hammer->KnockUnderWay();
}

}  // namespace bot
