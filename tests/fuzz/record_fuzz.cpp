// record_fuzz.cpp: libFuzzer target for the saved record. Every input is read as a record (a
// record that reads must write out and read back to the same text) and launched through the
// store (an unreadable file is kept aside byte for byte, a save writes a record). An input whose
// record differs from every earlier one in what a session can act on then plays a short session
// on the whole scene: the consent, a hint, a dealt board with a pair removed, a hammer knock, an
// expansion and a save, after which the file must hold a sane record that kept the best score.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameData/GameData.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/scene/GameScene.h"

namespace {

using game::GameData;
using game::GameLocalDataManager;

constexpr const char* kPath = "/data/userdata.json";

void Expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "record_fuzz: %s\n", what);
    std::abort();
}

bool SaneCounts(const GameData& d) {
    return d.tipsItemCount >= 0 && d.tipsItemCount <= GameData::kMaxItemCount &&
           d.hammerItemCount >= 0 && d.hammerItemCount <= GameData::kMaxItemCount;
}

// What a session can behave differently on: whether the file reads, the flags and switches,
// each item count as none, one, some or the most, the best score's sign and the snapshot's size
// (which every save writes). The stage is read but nothing in play uses it.
std::string SessionClass(const std::optional<GameData>& r) {
    if (!r) return "unreadable";
    auto count = [](int32_t c) { return c <= 1 ? c : c < GameData::kMaxItemCount ? 2 : 3; };
    const size_t cells = r->levelData ? r->levelData->cells.size() : 0;
    return std::to_string(r->privacyPass) + std::to_string(r->guideFinish) +
           std::to_string(r->audioOn) + std::to_string(r->vibrateOn) +
           std::to_string(count(r->tipsItemCount)) + std::to_string(count(r->hammerItemCount)) +
           std::to_string((r->highScore > 0) - (r->highScore < 0)) +
           (cells == 0     ? "0"
            : cells < 1000 ? "1"
                           : "2");
}

// The store alone: the launch's read, the keeping aside of an unreadable file, one save.
void Store(const std::string& text, const std::optional<GameData>& parsed) {
    engine::Services services;
    engine::SetServices(&services);
    auto& files = static_cast<engine::MemoryFiles&>(*services.files);
    files.files[kPath] = text;
    auto store = std::make_unique<GameLocalDataManager>();
    GameData* d = store->GetGameData();
    Expect(d != nullptr, "the store gave no record");
    Expect(SaneCounts(*d), "the store's record holds counts no player can have");
    if (parsed) {
        Expect(d->ToJson() == parsed->ToJson(), "the store read another record than the reader");
    } else {
        auto aside = files.files.find(std::string(kPath) + ".corrupt");
        Expect(aside != files.files.end() && aside->second == text,
               "an unreadable file was not kept aside byte for byte");
    }
    d->SetPrivacyPass(d->privacyPass);  // always saves
    std::optional<GameData> saved = GameData::FromJson(files.files.at(kPath));
    Expect(saved && saved->ToJson() == d->ToJson(), "a save did not write the record");
    store.reset();
    engine::SetServices(nullptr);
}

engine::Vec2 Centre(const engine::Node* n) {
    engine::Vec3 c[4];
    n->GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

void TapAt(engine::Scene& scene, engine::Vec2 p) {
    scene.input().PointerDown(p);
    scene.Frames(1);
    scene.input().PointerUp(p);
    scene.Frames(1);
}

void Press(engine::Scene& scene, game::GameScene& gs, const char* control) {
    auto it = gs.controls.find(control);
    if (it != gs.controls.end() && it->second && it->second->activeInHierarchy())
        TapAt(scene, Centre(it->second));
}

void TapCell(engine::Scene& scene, game::GameScene& gs, int index) {
    game::GameController* board = gs.gameController;
    if (!board || !board->HasPosition(index)) return;
    if (const game::Cell* view = board->GetCellByIndex(index)) TapAt(scene, Centre(view->node()));
}

std::vector<int> Values(game::GameScene& gs) {
    std::vector<int> v;
    if (game::GameController* board = gs.gameController)
        for (int i = 0; i < board->PlacedCount(); ++i)
            v.push_back(board->board.AtIndex(i));
    return v;
}

// Frames until a board is in play with every view made (or ten seconds pass).
void Settle(engine::Scene& scene, game::GameScene& gs) {
    game::GameController* board = gs.gameController;
    for (int i = 0; board && i < 600; ++i) {
        if (gs.game->stateManager.InState(game::GameState::GAMING) && board->TotalCells() > 0 &&
            board->PlacedCount() == board->TotalCells())
            break;
        scene.Frames(1);
    }
}

// A launch on the file and a short session in the whole scene.
void Session(const std::string& text, const std::optional<GameData>& parsed) {
    {
        auto scene = std::make_unique<engine::Scene>();
        auto& files = static_cast<engine::MemoryFiles&>(*scene->services().files);
        files.files[kPath] = text;
        scene->services().random->Seed(7);
        std::unique_ptr<game::GameScene> gs = game::BuildGameScene(*scene);
        scene->Frames(2);
        Press(*scene, *gs, "agree");
        Settle(*scene, *gs);
        GameData* d = gs->game->localData.GetGameData();
        game::GameController* board = gs->gameController;
        Expect(board && d->privacyPass, "the consent did not lead into the game");
        if (!d->guideFinish) {
            // The tutorial's first board: its guided pair, then the free hint and expansion.
            TapCell(*scene, *gs, 3);
            TapCell(*scene, *gs, 4);
            scene->Frames(30);
            Press(*scene, *gs, "tips");
            Press(*scene, *gs, "expand");
            scene->Frames(60);
        } else {
            // A board with one pair (the two 5s), dealt as the automation's `deal` does.
            board->RecycleAllCells();
            auto h = board->StartRoutine(board->InitializeBoard(3, {5, 5, 2, 3, 4, 3}, false));
            for (int i = 0; i < 600 && !h.IsDone(); ++i)
                scene->Frames(1);
            scene->Frames(30);
            Press(*scene, *gs, "tips");
            TapCell(*scene, *gs, 0);
            TapCell(*scene, *gs, 1);
            Expect(Values(*gs) == std::vector<int>({0, 0, 2, 3, 4, 3}), "the pair was not removed");
            const int hammers = d->hammerItemCount;
            Press(*scene, *gs, "hammer");
            scene->Frames(35);
            TapCell(*scene, *gs, 2);
            TapCell(*scene, *gs, 3);  // during the knock: nothing
            scene->Frames(90);
            Expect(d->hammerItemCount == std::max(0, hammers - 1), "a knock spent other than one");
            // The knocked 2 empties the first row, which leaves.
            if (hammers > 0) Expect(Values(*gs) == std::vector<int>({3, 4, 3}), "the knock missed");
            Press(*scene, *gs, "expand");
            scene->Frames(90);
        }
        d = gs->game->localData.GetGameData();
        Expect(SaneCounts(*d), "the session's record holds counts no player can have");
        d->SetPrivacyPass(true);
        std::optional<GameData> saved = GameData::FromJson(files.files.at(kPath));
        Expect(saved.has_value(), "the session left a file that is not a record");
        Expect(saved->ToJson() == d->ToJson(), "the session's save did not write the record");
        Expect(SaneCounts(*saved), "the session saved counts no player can have");
        if (parsed)
            Expect(saved->highScore >= parsed->highScore, "the session lost the best score");
        gs.reset();
    }
}

std::set<std::string>& Played() {
    static std::set<std::string> played;
    return played;
}

// How many sessions a run played, told when it ends (each worker writes its own log).
struct SessionCount {
    size_t played = 0;
    ~SessionCount() {
        std::fprintf(stderr, "record_fuzz: %zu sessions played, one per kind of record\n", played);
    }
} g_sessions;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<GameData> record = GameData::FromJson(text);
    if (record) {
        const std::string written = record->ToJson();
        std::optional<GameData> again = GameData::FromJson(written);
        Expect(again && again->ToJson() == written, "a record that reads did not read back");
    }
    Store(text, record);
    if (Played().insert(SessionClass(record)).second) {
        Session(text, record);
        ++g_sessions.played;
    }
    return 0;
}
