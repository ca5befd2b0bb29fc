// StateJson.cpp: one member per component the automation reports on; members whose component is
// missing keep neutral values so the line always has the same shape.
#include "app/StateJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/AudioRecorder.h"
#include "app/GameDriver.h"
#include "app/VibratorRecorder.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Guide/GuideController.h"
#include "game/Item/Hammer.h"
#include "game/ItemController.h"
#include "game/LevelManager.h"
#include "game/ScoreController.h"
#include "game/Stage/StageClearedLayer.h"
#include "game/UI/GameFinishLayer.h"
#include "game/UI/PrivacyPanel.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/UIManager.h"
#include "game/Widget/ItemButton.h"
#include "game/scene/GameScene.h"

namespace app {

using Json = nlohmann::ordered_json;

namespace {

Json Board(Json& j) {
    Json cells = Json::array(), centers = Json::array();
    int cols = 0, rows = 0, total = 0, selected = -1;
    if (game::GameController* gc = game::GameController::Instance()) {
        cols = gc->Cols();
        rows = gc->Rows();
        total = gc->TotalCells();
        for (const game::Cell* c : gc->Cells()) {
            cells.push_back(c ? c->value : 0);
            engine::Vec2 p = c ? GameDriver::NodeCenter(c->node()) : engine::Vec2{};
            centers.push_back(Json::array({std::lround(p.x), std::lround(p.y)}));
        }
        if (gc->SelectedCell()) selected = gc->SelectedCell()->Index();
    }
    j["cols"] = cols;
    j["rows"] = rows;
    j["totalCells"] = total;
    j["cells"] = std::move(cells);
    j["selected"] = selected;
    return centers;
}

Json Items() {
    Json items{{"tips", 0}, {"expand", 0}, {"hammer", 0}};
    Json hammer{{"selected", false}, {"knocking", false}};
    if (game::ItemController* ic = game::ItemController::Instance()) {
        if (ic->tipsButton) items["tips"] = ic->tipsButton->GetItemCount();
        if (ic->expandButton) items["expand"] = ic->expandButton->GetItemCount();
        if (ic->hammerButton) items["hammer"] = ic->hammerButton->GetItemCount();
        if (ic->hammer) {
            hammer["selected"] = ic->hammer->selected;
            hammer["knocking"] = ic->hammer->knocking;
        }
    }
    return Json{{"items", items}, {"hammer", hammer}};
}

Json Guide() {
    Json g{{"text", ""}, {"hand", false}, {"tips", false}, {"expand", false}};
    if (game::GuideController* gc = game::GuideController::Instance()) {
        if (gc->guideText) g["text"] = gc->guideText->text;
        if (gc->guideObject) g["hand"] = gc->guideObject->activeInHierarchy();
        g["tips"] = gc->guidingTips;
        g["expand"] = gc->guidingExpand;
    }
    return g;
}

Json Panels() {
    Json p{{"privacy", false}, {"settings", false}, {"finish", false}, {"stageCleared", false}};
    if (game::LevelManager* lm = game::LevelManager::Instance()) {
        if (lm->privacyPanel) p["privacy"] = lm->privacyPanel->IsShown();
        if (lm->finishLayer) p["finish"] = lm->finishLayer->IsShown();
    }
    if (game::UIManager* ui = game::UIManager::Instance())
        if (ui->settingPanel) p["settings"] = ui->settingPanel->IsShown();
    if (game::ScoreController* sc = game::ScoreController::Instance())
        if (sc->stageCleared) p["stageCleared"] = sc->stageCleared->IsShown();
    return p;
}

}  // namespace

std::string BuildStateLine(const StateSources& s) {
    Json j;
    const engine::Time& t = s.scene->time();
    j["frame"] = t.frameCount;
    j["time"] = std::round(t.time * 1e6) / 1e6;
    j["state"] = game::GameStateName(game::GameStateManager::Instance()->GameState());
    game::ScoreController* sc = game::ScoreController::Instance();
    j["stage"] = sc ? sc->Stage() : 1;
    j["score"] = sc ? sc->Score() : 0;
    game::GameData* record = game::GameLocalDataManager::Instance()->GetGameData();
    j["highScore"] = record ? record->HighScore() : 0;
    Json centers = Board(j);
    Json items = Items();
    j["items"] = items["items"];
    j["hammer"] = items["hammer"];
    j["guide"] = Guide();
    j["panels"] = Panels();
    j["record"] = record ? Json::parse(record->ToJson(), nullptr, false) : Json::object();

    Json sounds = Json::array(), vibrations = Json::array(), log = Json::array();
    if (s.audio)
        for (const std::string& c : s.audio->TakePlayed())
            sounds.push_back(c);
    if (s.vibrator)
        for (int64_t ms : s.vibrator->TakeCalls())
            vibrations.push_back(ms);
    if (s.log)
        for (const engine::LogEntry& e : s.log->TakeNew()) {
            if (e.level == engine::LogLevel::Message) continue;
            log.push_back(
                Json{{"level", e.level == engine::LogLevel::Warning ? "warning" : "error"},
                     {"text", e.text}});
        }
    j["sounds"] = std::move(sounds);
    j["vibrations"] = std::move(vibrations);
    j["log"] = std::move(log);
    // Where each cell's view is on the canvas, so a bot or a test can aim at it.
    j["cellCenters"] = std::move(centers);
    // A label may hold bytes that are not UTF-8; replace them rather than fail the line.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace app
