// StateJson.cpp: one member per component the automation reports on; members whose component is
// missing keep neutral values so the line always has the same shape.
#include "app/StateJson.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/AudioRecorder.h"
#include "app/GameDriver.h"
#include "app/VibratorRecorder.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/Guide/GuideController.h"
#include "game/Item/Hammer.h"
#include "game/ItemController.h"
#include "game/Keep/MoveHistory.h"
#include "game/Online/OnlineController.h"
#include "game/ScoreController.h"
#include "game/Widget/ItemButton.h"
#include "game/scene/GameScene.h"

namespace app {

using Json = nlohmann::ordered_json;

struct RecordJsonCache::Entry {
    std::optional<game::GameData> record;
    Json json;
};

RecordJsonCache::RecordJsonCache() : entry(std::make_unique<Entry>()) {}
RecordJsonCache::~RecordJsonCache() = default;

namespace {

Json Board(const game::GameScene* gs, Json& j) {
    Json cells = Json::array(), centers = Json::array();
    int cols = 0, rows = 0, total = 0, selected = -1;
    if (const game::GameController* gc = gs ? gs->gameController : nullptr) {
        cols = gc->Cols();
        rows = gc->Rows();
        total = gc->TotalCells();
        for (int i = 0, n = gc->PlacedCount(); i < n; ++i) {
            cells.push_back(gc->board.AtIndex(i));
            const engine::Vec2 p = GameDriver::PositionCenter(*gc, i);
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

Json Items(const game::GameScene* gs) {
    Json items{{"tips", 0}, {"expand", 0}, {"hammer", 0}};
    Json hammer{{"selected", false}, {"knocking", false}};
    if (const game::ItemController* ic = gs ? gs->itemController : nullptr) {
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

Json Guide(const game::GameScene* gs) {
    Json g{{"text", ""}, {"hand", false}, {"tips", false}, {"expand", false}};
    if (const game::GuideController* gc = gs ? gs->guideController : nullptr) {
        if (gc->guideText) g["text"] = gc->guideText->text;
        if (gc->guideObject) g["hand"] = gc->guideObject->activeInHierarchy();
        g["tips"] = gc->guidingTips;
        g["expand"] = gc->guidingExpand;
    }
    return g;
}

// What the score label and the item badges show: they trail the numbers above while they count.
Json ShownNumbers(const game::GameScene* gs) {
    auto text = [](const engine::Label* l) { return l ? l->text : std::string(); };
    auto badge = [&](const game::ItemButton* b) { return text(b ? b->numberText : nullptr); };
    const game::ScoreController* sc = gs ? gs->scoreController : nullptr;
    const game::ItemController* ic = gs ? gs->itemController : nullptr;
    return Json{{"score", text(sc ? sc->scoreText : nullptr)},
                {"tips", badge(ic ? ic->tipsButton : nullptr)},
                {"expand", badge(ic ? ic->expandButton : nullptr)},
                {"hammer", badge(ic ? ic->hammerButton : nullptr)}};
}

bool Shown(const engine::Node* panel) {
    return panel && panel->activeInHierarchy();
}

Json Panels(const game::GameScene* gs) {
    if (!gs)
        return Json{
            {"privacy", false}, {"settings", false}, {"finish", false}, {"stageCleared", false}};
    return Json{{"privacy", Shown(gs->panels.privacy)},
                {"settings", Shown(gs->panels.settings)},
                {"finish", Shown(gs->panels.finish)},
                {"stageCleared", Shown(gs->panels.stageCleared)}};
}

Json RecordMember(const game::GameData* record, RecordJsonCache* cache) {
    if (!record) return Json::object();
    if (cache && cache->entry->record && cache->entry->record->SameFields(*record))
        return cache->entry->json;
    Json j = Json::parse(record->ToJson(), nullptr, false);
    if (cache) {
        cache->entry->record = *record;
        cache->entry->record->SetStore(nullptr);  // a copy to compare with, never saved
        cache->entry->json = j;
        ++cache->serialisations;
    }
    return j;
}

Json OnlineMember(const game::online::OnlineController& c) {
    const game::online::PlayerFile& f = c.File();
    const std::string today = c.Today();
    const bool played =
        std::find(f.dailyPlayed.begin(), f.dailyPlayed.end(), today) != f.dailyPlayed.end();
    Json rank = nullptr;
    if (f.lastRank)
        rank = Json{{"board", f.lastRank->board},
                    {"rank", f.lastRank->rank},
                    {"players", f.lastRank->players},
                    {"score", f.lastRank->score}};
    Json rows = Json::array();
    for (const auto& r : c.ShownRows())
        rows.push_back(
            Json{{"rank", r.rank}, {"nickname", r.nickname}, {"score", r.score}, {"me", r.me}});
    const game::online::OnlineViews& v = c.views;
    const char* kind = c.Kind() == game::online::GameKind::Daily           ? "daily"
                       : c.Kind() == game::online::GameKind::DailyPractice ? "practice"
                                                                           : "normal";
    return Json{
        {"ranking", f.ranking},
        {"nickname", f.nickname},
        {"registered", f.Registered()},
        {"queued", f.queue.size()},
        {"nextRun", f.nextRun.has_value()},
        {"lastRank", rank},
        {"daily",
         Json{
             {"date", today}, {"played", played}, {"streak", c.Streak()}, {"days", f.dailyPlayed}}},
        {"game", kind},
        {"finishLine", c.FinishLineText()},
        {"ranks", Json{{"board", c.shownBoard}, {"state", c.RanksState()}, {"rows", rows}}},
        {"panels", Json{{"consent", Shown(v.consentPanel)},
                        {"nickname", Shown(v.nicknamePanel)},
                        {"ranks", Shown(v.ranksPanel)},
                        {"confirm", Shown(v.confirmPanel)},
                        {"daily", Shown(v.dailyPanel)}}}};
}

// Whether the line carries `online`: once a switch has been on, or while one of its panels is
// up (the consent panel opens before the switch turns on).
bool ShowsOnline(const game::online::OnlineController* c) {
    if (!c) return false;
    if (c->Active()) return true;
    const game::online::OnlineViews& v = c->views;
    for (const engine::Node* n :
         {v.consentPanel, v.nicknamePanel, v.ranksPanel, v.confirmPanel, v.dailyPanel})
        if (Shown(n)) return true;
    return false;
}

}  // namespace

std::string BuildStateLine(const StateSources& s) {
    Json j;
    const engine::Time& t = s.scene->time();
    j["frame"] = t.frameCount;
    j["time"] = std::round(t.time * 1e6) / 1e6;
    const game::GameScene* gs = s.gameScene;
    // The scene's game, also when no game scene was built on it.
    game::Game& game = game::Game::Of(*s.scene);
    j["state"] = game::GameStateName(game.stateManager.GameState());
    const game::ScoreController* sc = gs ? gs->scoreController : nullptr;
    j["stage"] = sc ? sc->Stage() : 1;
    j["score"] = sc ? sc->Score() : 0;
    game::GameData* record = game.localData.GetGameData();
    j["highScore"] = record ? record->HighScore() : 0;
    Json centers = Board(gs, j);
    Json items = Items(gs);
    j["items"] = items["items"];
    j["hammer"] = items["hammer"];
    j["guide"] = Guide(gs);
    j["panels"] = Panels(gs);
    // Only for a player who has allowed undo, so other sessions keep the line they always had.
    if (record && record->AllowUndo()) {
        const game::MoveHistory* history = gs ? gs->moveHistory : nullptr;
        j["undo"] =
            Json{{"shown", history && history->control && history->control->activeInHierarchy()},
                 {"steps", history ? history->Steps() : 0},
                 {"ready", history && history->CanUndo()}};
    }
    if (ShowsOnline(gs ? gs->online : nullptr)) j["online"] = OnlineMember(*gs->online);
    // Said only when asked for, so every other session keeps the line it always had.
    if (gs && gs->gameController && gs->gameController->reducedMotion) j["motion"] = "reduced";
    j["record"] = RecordMember(record, s.recordCache);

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
    // The board's window (x, y of its lower-left corner, width, height) and the canvas's size,
    // in canvas units: what a screen of another shape shows of the board.
    if (gs && gs->boardWindow) {
        engine::Vec3 c[4];
        gs->boardWindow->GetWorldCorners(c);
        auto r = [](float v) { return std::round(v * 100) / 100; };
        j["boardWindow"] = {r(c[0].x), r(c[0].y), r(c[2].x - c[0].x), r(c[2].y - c[0].y)};
    }
    j["canvas"] = {s.scene->canvasSize().x, s.scene->canvasSize().y};
    j["shown"] = ShownNumbers(gs);
    // A label may hold bytes that are not UTF-8; replace them rather than fail the line.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace app
