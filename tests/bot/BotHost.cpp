// BotHost.cpp: the scene, its services and the automation driver for one launch.
#include "BotHost.h"

#include "app/GameDriver.h"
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
    InstallLog(std::move(log));
    s.random->Seed(seed);
    InstallDevices(std::make_unique<NullAudio>(), std::make_unique<NullVibrator>());
    s.files = std::make_unique<platform::DiskFiles>(dataDir);
    s.http = std::make_unique<engine::RecordingHttp>();
    BuildGame();
}

BotHost::~BotHost() {
    EndGame();
}

void BotHost::Step() {
    scene_->Frame(kDt);
    ++frames_;
}

bool BotHost::Ended() const {
    return scene_->services().app->QuitRequested();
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
    // Only positions in and near the window have views; the others cannot be tapped.
    const game::Cell* cell = gc ? gc->GetCellByIndex(index) : nullptr;
    return cell && Reaches(app::GameDriver::NodeCenter(cell->node()), cell->node());
}

bool BotHost::KnockUnderWay() const {
    game::ItemController* items = game_->itemController;
    return items && items->hammer && items->hammer->KnockUnderWay();
}

}  // namespace bot
