// GameKeeperTest.cpp: the game kept in the record across launches, the record's new members, and
// damaged snapshots.
#include <nlohmann/json.hpp>

#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/Keep/GameKeeper.h"
#include "game/Keep/KeptBoard.h"
#include "game/Keep/MoveHistory.h"

namespace game::testing {
namespace {

// Today's record of a returning player: nine members, the snapshot empty.
constexpr const char* kTodaysRecord =
    R"({"privacyPass":true,"highScore":40,"stage":1,"guideFinish":true,"tipsItemCount":3,)"
    R"("hammerItemCount":2,"levelData":{"cells":[],"stage":0,"expandLeft":0,"score":0,"cols":0},)"
    R"("audioOn":true,"vibrateOn":false})";

std::string WithMembers(const std::string& extra) {
    std::string r = kTodaysRecord;
    r.pop_back();
    return r + "," + extra + "}";
}

TEST(KeptRecord, TodaysRecordReadsAndWritesBackUnchangedAndTheSwitchesAppearOnlyOnceOn) {
    std::optional<GameData> d = GameData::FromJson(kTodaysRecord);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->ToJson(), kTodaysRecord);
    EXPECT_FALSE(d->KeepGame());
    EXPECT_FALSE(d->AllowUndo());
    // Turning a switch off that was never on writes nothing new.
    d->SetKeepGame(false);
    d->SetAllowUndo(false);
    EXPECT_EQ(d->ToJson(), kTodaysRecord);
    d->SetAllowUndo(true);
    d->SetAllowUndo(false);
    EXPECT_EQ(d->ToJson(), WithMembers(R"("allowUndo":false)"));
    // Off once on, the members stay, and read back as written.
    d->SetKeepGame(true);
    d->SetKeepGame(false);
    const std::string both = WithMembers(R"("keepGame":false,"allowUndo":false)");
    EXPECT_EQ(d->ToJson(), both);
    EXPECT_EQ(GameData::FromJson(both)->ToJson(), both);
}

TEST(KeptRecord, TheTextIsACompactJsonDumpOfTheRecord) {
    GameData d;
    d.highScore = INT32_MAX;
    d.levelData = LevelData{{0, 1, 1, 0, INT32_MIN, -1}, 7, 0, 123456, 9, {9, 1, 5}};
    d.keepGame = true;
    d.allowUndo = false;
    const std::string text = d.ToJson();
    EXPECT_EQ(nlohmann::ordered_json::parse(text).dump(), text);
    EXPECT_NE(text.find(R"("highScore":2147483647)"), std::string::npos);
    EXPECT_NE(text.find(R"("cells":[0,1,1,0,-2147483648,-1])"), std::string::npos);
    EXPECT_TRUE(GameData::FromJson(text)->SameFields(d));
}

TEST(KeptRecord, TurningKeepingOffDropsTheSnapshotInTheSameWrite) {
    std::optional<GameData> d = GameData::FromJson(WithMembers(R"("keepGame":true)"));
    ASSERT_TRUE(d);
    d->levelData = LevelData{{0, 1, 1, 0}, 2, 3, 50, 6, {4, 6}};
    d->SetKeepGame(false);
    EXPECT_EQ(d->levelData, LevelData{});
    EXPECT_EQ(d->ToJson(), WithMembers(R"("keepGame":false)"));
}

// A whole snapshot as the game writes it: 6 columns, "5 _ 7" with the 3 emptied (still shown).
LevelData GoodSnapshot() {
    return LevelData{{0, 1, 1, 0, 2, 1}, 2, 4, 120, 6, {5, 3, 7}};
}

TEST(KeptBoard, AWrittenSnapshotReadsBackAndAnEmptyOneIsNothingKept) {
    std::string why;
    std::optional<KeptBoard> kept = KeptBoard::FromLevelData(GoodSnapshot(), why);
    ASSERT_TRUE(kept) << why;
    EXPECT_EQ(kept->board.Value(1), 0);
    EXPECT_EQ(kept->board.Shown(1), 3);
    EXPECT_EQ(kept->ToLevelData(), GoodSnapshot());
    EXPECT_FALSE(KeptBoard::FromLevelData(LevelData{}, why));
    EXPECT_TRUE(why.empty());
}

// Each damage, with a word the log line must carry.
struct Damage {
    const char* name;
    void (*spoil)(LevelData&);
    const char* says;
    // Past the record's own limits the whole file is unreadable and is kept aside by the store;
    // the snapshot's check still refuses such a board when it comes from anywhere else.
    bool withinRecordLimits = true;
};
const Damage kDamages[] = {
    {"columns not 6 or 9", [](LevelData& l) { l.cols = 7; }, "columns"},
    {"no columns", [](LevelData& l) { l.cols = 0; }, "columns"},
    {"stage 0", [](LevelData& l) { l.stage = 0; }, "stage"},
    {"stage past the limit", [](LevelData& l) { l.stage = KeptBoard::kMaxStage + 1; }, "stage"},
    {"a negative score", [](LevelData& l) { l.score = -5; }, "score"},
    {"expansions past the item limit", [](LevelData& l) { l.expandLeft = 100; }, "expansions"},
    {"cells one entry short", [](LevelData& l) { l.cells.pop_back(); }, "cell entries"},
    {"a digit missing", [](LevelData& l) { l.digits.pop_back(); }, "cell entries"},
    {"cells out of order", [](LevelData& l) { l.cells[2] = 5; }, "names index"},
    {"a place marked 2", [](LevelData& l) { l.cells[3] = 2; }, "marked"},
    {"a digit 0", [](LevelData& l) { l.digits[0] = 0; }, "shows"},
    {"a digit 10", [](LevelData& l) { l.digits[2] = 10; }, "shows"},
    {"more positions than a board holds",
     [](LevelData& l) {
         l.digits.assign(GameController::kMaxPositions + 1, 1);
         l.cells.clear();
         for (int i = 0; i <= GameController::kMaxPositions; ++i)
             l.cells.insert(l.cells.end(), {i, 1});
     },
     "positions", false},
};

TEST(KeptBoard, DamagedSnapshotsAreRefusedWithAReason) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        LevelData level = GoodSnapshot();
        d.spoil(level);
        std::string why;
        EXPECT_FALSE(KeptBoard::FromLevelData(level, why));
        EXPECT_NE(why.find(d.says), std::string::npos) << why;
    }
}

class GameKeeperTest : public GameFixture {
  protected:
    void LaunchKeeping(const std::string& extra = "") {
        Launch({{kRecordPath, WithMembers(std::string(R"("keepGame":true,"allowUndo":true)") +
                                          (extra.empty() ? "" : "," + extra))}});
        Settle();
    }
    void Relaunch() {
        auto files = Files().files;
        Launch(std::move(files));
        Settle();
    }
    std::optional<GameData> OnFile() { return GameData::FromJson(Files().files[kRecordPath]); }
    size_t Warnings() {
        size_t n = 0;
        for (const auto& e : Log().entries)
            if (e.level == engine::LogLevel::Warning) ++n;
        return n;
    }
};

TEST_F(GameKeeperTest, TheBoardOfEachMoveIsOnFileAndALaunchResumesIt) {
    LaunchKeeping();
    Deal(6, {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 5, 5, 8, 8, 4, 6});
    // A pair, a knock and an expansion, each on file as soon as it is made.
    Tap(0);
    Tap(1);
    std::string why0;
    EXPECT_EQ(KeptBoard::FromLevelData(*OnFile()->levelData, why0), gs->gameKeeper->Current());
    Press("hammer");
    Seconds(0.6);
    Tap(3);
    Seconds(2.0);
    Press("expand");
    Frames(3);
    const KeptBoard kept = gs->gameKeeper->Current();
    std::string why;
    EXPECT_EQ(KeptBoard::FromLevelData(*OnFile()->levelData, why), kept) << why;
    Seconds(3.0);
    Press("settings");  // the hint count is written with the record's next save
    const int tips = Items()->tipsButton->GetItemCount();
    const int hammers = Items()->hammerButton->GetItemCount();

    Relaunch();
    EXPECT_EQ(gs->gameKeeper->Current(), kept);
    // Written again as the resumed board is dealt, before its cells are made: still the same,
    // grey digits of the empty places included.
    EXPECT_EQ(KeptBoard::FromLevelData(*OnFile()->levelData, why), kept) << why;
    EXPECT_EQ(Score()->Score(), kept.score);
    EXPECT_EQ(gs->stageLayout->CurrentStage(), kept.stage);
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), tips);
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), hammers);
    EXPECT_EQ(Items()->expandButton->GetItemCount(), 4);
    EXPECT_EQ(Warnings(), 0u);
    // The resumed board plays: its history starts empty and its removals score as before.
    EXPECT_EQ(gs->moveHistory->Steps(), 0u);
    Tap(12);
    Tap(13);
    EXPECT_GT(Score()->Score(), kept.score);
}

TEST_F(GameKeeperTest, AClearedStageResumesAtTheNextStageAndGameOverLeavesNothing) {
    LaunchKeeping();
    Deal(6, {5, 5});
    Tap(0);
    Tap(1);
    std::string why;
    std::optional<KeptBoard> kept = KeptBoard::FromLevelData(*OnFile()->levelData, why);
    ASSERT_TRUE(kept) << why;
    EXPECT_EQ(kept->stage, 2);
    EXPECT_EQ(kept->board.size(), 0u);
    Relaunch();
    EXPECT_EQ(Score()->Stage(), 2);
    EXPECT_EQ(Board()->TotalCells(), 35) << "a fresh board of the stage";

    // No pair and no expansion left: the game ends and the snapshot goes.
    Items()->expandButton->SetItem(0);
    Deal(6, {1, 1, 2});
    Tap(0);
    Tap(1);
    ASSERT_EQ(State(), GameState::GAMEOVER);
    EXPECT_EQ(OnFile()->levelData, LevelData{});
    Seconds(3.0);
    Relaunch();
    EXPECT_EQ(Score()->Stage(), 1);
    EXPECT_EQ(Score()->Score(), 0);
}

// Every record written lands in `written`: what a crash at any moment would leave on file.
class LoggingFiles : public engine::MemoryFiles {
  public:
    bool WriteAllTextAtomic(const std::string& path, const std::string& text) override {
        const bool ok = MemoryFiles::WriteAllTextAtomic(path, text);
        if (ok && path == kRecordPath) written.push_back(text);
        return ok;
    }
    std::vector<std::string> written;
};

class KeptItemTest : public GameKeeperTest {
  protected:
    void BeforeBuild() override { scene->services().files = std::make_unique<LoggingFiles>(); }
    std::vector<std::string>& Written() { return static_cast<LoggingFiles&>(Files()).written; }
    // Each record written since `from`, as a launch would resume it: the hammer is spent in
    // it exactly when position `index` is knocked out.
    void ExpectKnockWithItsHammer(size_t from, int index, int hammersBefore) {
        for (size_t w = from; w < Written().size(); ++w) {
            std::optional<GameData> d = GameData::FromJson(Written()[w]);
            ASSERT_TRUE(d && d->levelData);
            std::string why;
            std::optional<KeptBoard> kept = KeptBoard::FromLevelData(*d->levelData, why);
            ASSERT_TRUE(kept) << why;
            ASSERT_GT(kept->board.size(), static_cast<size_t>(index));
            const bool gone = kept->board.Value(static_cast<size_t>(index)) == 0;
            EXPECT_EQ(d->hammerItemCount, gone ? hammersBefore - 1 : hammersBefore)
                << "write " << w - from << ": the cell is " << (gone ? "gone" : "there");
        }
    }
};

// The count is written at the tap and the board at the impact a second later; a close comes at
// any frame between. Every record written, a close's included, has the hammer spent and the
// cell gone, or neither; taking the knock back returns both together.
TEST_F(KeptItemTest, AKnockAndItsUndoAreWrittenWithTheirHammer) {
    LaunchKeeping();
    Deal(6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 5});
    auto knock = [&](int index, bool closing) {
        SCOPED_TRACE(closing ? "a close at each frame" : "no close");
        const int before = Items()->hammerButton->GetItemCount();
        const size_t from = Written().size();
        Press("hammer");
        Seconds(0.6);
        Tap(index);
        ASSERT_TRUE(Items()->hammer->KnockUnderWay());
        for (int frame = 0; frame < 200 && Items()->hammer->KnockUnderWay(); ++frame) {
            if (closing) gs->gameKeeper->Keep();
            Frames(1);
        }
        EXPECT_EQ(Board()->board.AtIndex(index), 0);
        EXPECT_GT(Written().size(), from + (closing ? 30 : 1));
        ExpectKnockWithItsHammer(from, index, before);
    };
    knock(3, false);
    knock(4, true);
    const size_t from = Written().size();
    Press("undo");
    ASSERT_EQ(Board()->board.AtIndex(4), 5);
    ExpectKnockWithItsHammer(from, 4, 1);
    Relaunch();
    EXPECT_EQ(Board()->board.AtIndex(3), 0);
    EXPECT_EQ(Board()->board.AtIndex(4), 5);
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 1);
}

TEST_F(GameKeeperTest, AnExpansionIsOnFileWithItsCountAtAClose) {
    LaunchKeeping();
    Deal(6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 5});
    // The window closes in the frame between the press and the board's growth.
    Press("expand");
    ASSERT_TRUE(Board()->ExpansionPending());
    gs->gameKeeper->Keep();
    std::string why;
    std::optional<KeptBoard> kept = KeptBoard::FromLevelData(*OnFile()->levelData, why);
    ASSERT_TRUE(kept) << why;
    EXPECT_EQ(kept->expandLeft, kept->board.size() == 12u ? 5 : 4) << kept->board.size();
    Relaunch();
    EXPECT_EQ(Items()->expandButton->GetItemCount() + (Board()->TotalCells() > 12 ? 1 : 0), 5);
}

// A board kept with no pair on it and no expansion left: the launch ends the game as a move
// that left it so would have, and keeps the better score. With an expansion left it plays on.
TEST_F(GameKeeperTest, AResumedBoardWithNoMoveLeftEndsTheGame) {
    for (int expandLeft : {0, 1}) {
        SCOPED_TRACE(expandLeft);
        GameData record = *GameData::FromJson(WithMembers(R"("keepGame":true)"));
        record.levelData = LevelData{
            {0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 5, 1}, 2, expandLeft, 50, 6, {1, 2, 1, 2, 1, 2}};
        Launch({{kRecordPath, record.ToJson()}});
        Settle();
        Seconds(3.0);
        if (expandLeft == 0) {
            EXPECT_EQ(State(), GameState::GAMEOVER);
            EXPECT_TRUE(Flow()->finishLayer->IsShown());
            EXPECT_EQ(OnFile()->highScore, 50);
            EXPECT_EQ(OnFile()->levelData, LevelData{});
        } else {
            EXPECT_EQ(State(), GameState::GAMING);
            EXPECT_FALSE(Flow()->finishLayer->IsShown());
            EXPECT_EQ(OnFile()->highScore, 40);
            EXPECT_EQ(Score()->Score(), 50);
        }
    }
    // Kept as a knock on the last digit began: the board is cleared and the next stage dealt.
    GameData record = *GameData::FromJson(WithMembers(R"("keepGame":true)"));
    record.levelData = LevelData{{0, 0, 1, 0}, 2, 3, 50, 6, {5, 5}};
    Launch({{kRecordPath, record.ToJson()}});
    Settle();
    Seconds(6.0);
    EXPECT_EQ(State(), GameState::GAMING);
    EXPECT_EQ(Score()->Stage(), 3);
    EXPECT_EQ(Score()->Score(), 50);
    EXPECT_EQ(Board()->TotalCells(), 70);
}

TEST_F(GameKeeperTest, ADamagedSnapshotIsIgnoredWithOneLineAndTheRestOfTheRecordKept) {
    for (const Damage& d : kDamages) {
        if (!d.withinRecordLimits) continue;
        SCOPED_TRACE(d.name);
        LevelData level = GoodSnapshot();
        d.spoil(level);
        GameData record = *GameData::FromJson(WithMembers(R"("keepGame":true)"));
        record.levelData = level;
        Launch({{kRecordPath, record.ToJson()}});
        Settle();
        EXPECT_EQ(Warnings(), 1u);
        EXPECT_EQ(Score()->Stage(), 1);
        EXPECT_EQ(Score()->Score(), 0);
        EXPECT_EQ(Board()->TotalCells(), 35);
        GameData now = *OnFile();
        EXPECT_EQ(now.highScore, 40);
        EXPECT_FALSE(now.vibrateOn);
        EXPECT_TRUE(now.KeepGame());
    }
}

TEST_F(GameKeeperTest, TurningTheSwitchOffClearsTheSnapshotAndOnKeepsTheBoardAtOnce) {
    LaunchKeeping();
    Press("settings");
    Seconds(1.0);
    Press("keepgame");
    EXPECT_EQ(OnFile()->levelData, LevelData{});
    EXPECT_FALSE(OnFile()->KeepGame());
    Press("keepgame");
    std::string why;
    EXPECT_EQ(KeptBoard::FromLevelData(*OnFile()->levelData, why), gs->gameKeeper->Current());
}

TEST_F(GameKeeperTest, WithTheSwitchOffASnapshotIsNeitherReadNorWritten) {
    GameData record = *GameData::FromJson(kTodaysRecord);
    record.levelData = GoodSnapshot();
    Launch({{kRecordPath, record.ToJson()}});
    Settle();
    EXPECT_EQ(Score()->Stage(), 1);
    EXPECT_EQ(Warnings(), 0u);
    Tap(0);
    Tap(1);
    EXPECT_EQ(OnFile()->levelData, GoodSnapshot());
}

}  // namespace
}  // namespace game::testing
