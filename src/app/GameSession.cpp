// GameSession.cpp: the game's side of the automation host, shared by both programs.
#include "app/GameSession.h"

#include "app/AudioRecorder.h"
#include "app/GameDriver.h"
#include "app/StateJson.h"
#include "app/VibratorRecorder.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Game.h"
#include "game/Keep/GameKeeper.h"
#include "game/LevelManager.h"
#include "game/scene/GameScene.h"

namespace app {

// Owns the scene, the game built on it and the driver that reaches into both, and answers the
// automation's requests through them. The scene must exist before the log, the devices or the game
// are installed, and BuildGame must run before cells, controls or deals can be used. The log and
// device recorders belong to the scene's services; the session keeps plain pointers to them, which
// StateLine passes on to report what happened.
GameSession::GameSession() = default;

GameSession::~GameSession() {
    EndGame();
}

// Tears down in the reverse order of building: the driver refers to the scene and the game, and
// the game was built on the scene. A second call does nothing, so the destructor may follow an
// explicit one.
void GameSession::EndGame() {
    driver_.reset();
    game_.reset();
    scene_.reset();
}

void GameSession::InstallLog(std::unique_ptr<engine::RecordingLog> log) {
    // Taken before the move, which leaves the unique_ptr empty. The pointer is good only while the
    // scene's services hold this log.
    log_ = log.get();
    scene_->services().log = std::move(log);
}

// Wraps each device in a recorder that takes ownership of it, then hands the recorder to the
// services. The typed pointers are kept because the state line needs the recorders' own methods,
// which the service interfaces do not offer.
void GameSession::InstallDevices(std::unique_ptr<engine::IAudio> audio,
                                 std::unique_ptr<engine::IVibrator> vibrator) {
    engine::Services& s = scene_->services();
    auto recordedAudio = std::make_unique<AudioRecorder>(std::move(audio));
    audio_ = recordedAudio.get();
    s.audio = std::move(recordedAudio);
    auto recordedVibrator = std::make_unique<VibratorRecorder>(std::move(vibrator));
    vibrator_ = recordedVibrator.get();
    s.vibrator = std::move(recordedVibrator);
}

void GameSession::BuildGame() {
    game_ = game::BuildGameScene(*scene_, sceneOptions_);
    driver_ = std::make_unique<GameDriver>(*scene_, game_.get());
}

void GameSession::TakeInStoredRecord() {
    if (game_) game_->game->localData.TakeInStored();
    // What it took in may change what is shown, outside any frame.
    scene_->RequestRedraw();
}

double GameSession::GameTime() const {
    return scene_->time().time;
}

engine::InputSystem& GameSession::Input() {
    return scene_->input();
}

float GameSession::DragThreshold() const {
    return scene_->input().dragThreshold;
}

bool GameSession::CellCenter(int index, engine::Vec2& out, std::string& error) {
    if (!driver_) {
        error = "the game has not started";
        return false;
    }
    return driver_->CellCenter(index, out, error);
}

bool GameSession::ControlCenter(const std::string& name, engine::Vec2& out, std::string& error) {
    if (!driver_) {
        error = "the game has not started";
        return false;
    }
    bool shown = true;
    if (!driver_->ControlCenter(name, out, shown, error)) return false;
    // The driver reports success for a hidden control and still fills in its position. Refusing
    // here keeps a press from tapping whatever lies at that spot.
    if (!shown) {
        error = "the control is not on screen";
        return false;
    }
    return true;
}

bool GameSession::ControlRect(const std::string& name, engine::Rect& out, std::string& error) {
    bool shown = true;
    if (!driver_->ControlRect(name, out, shown, error)) return false;
    if (!shown) {
        error = "the control is not on screen";
        return false;
    }
    return true;
}

bool GameSession::Debug(const std::string& name, std::string& error) {
    if (!driver_) {
        error = "the game has not started";
        return false;
    }
    return driver_->Debug(name, error);
}

bool GameSession::Deal(int cols, const std::vector<int>& digits, std::string& error) {
    if (!driver_) {
        error = "the game has not started";
        return false;
    }
    if (!driver_->StartDeal(cols, digits, error)) return false;
    // A deal takes a few animated frames; a minute of game time means it is stuck.
    constexpr int kDealLimitSeconds = 60;
    // Measured in game time, so a slow machine does not use up the limit. At 1/60 s a step it
    // allows about 3600 frames.
    double limit = GameTime() + kDealLimitSeconds;
    while (driver_->Dealing() && !Ended()) {
        if (GameTime() > limit) {
            error = "the deal did not finish within " + std::to_string(kDealLimitSeconds) +
                    " s of game time";
            return false;
        }
        // The deal is a routine of the scene and advances only as frames run, so waiting without
        // stepping would never end.
        Step();
    }
    return true;
}

void GameSession::KeepGame() {
    if (game_ && game_->gameKeeper) game_->gameKeeper->Keep();
}

std::string GameSession::StateLine() {
    // The cache is passed by address so that it lasts from one state line to the next.
    return BuildStateLine({scene_.get(), game_.get(), audio_, vibrator_, log_, &recordCache_});
}

std::string GameSession::MovesLine() {
    // An empty object keeps the output valid JSON when there is no game or level manager to ask.
    if (!game_ || !game_->levelManager) return "{}";
    return game_->levelManager->MovesJson().dump();
}

}  // namespace app
