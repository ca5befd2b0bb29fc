// GameLocalDataManagerTest.cpp: the save file's exact form, first run, write rules, reading by
// name, and that no fault (bad file, failed write) loses the record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Services.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"

using namespace game;

namespace {

constexpr const char* kPath = "/data/userdata.json";
constexpr const char* kFirstRunFile =
    R"({"privacyPass":false,"highScore":0,"stage":1,"guideFinish":false,"tipsItemCount":3,)"
    R"("hammerItemCount":3,"levelData":{"cells":[],"stage":0,"expandLeft":0,"score":0,"cols":0},)"
    R"("audioOn":true,"vibrateOn":true})";

class RecordTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::SetServices(&services); }
    void TearDown() override {
        store.reset();
        engine::SetServices(nullptr);
    }
    engine::MemoryFiles& files() { return static_cast<engine::MemoryFiles&>(*services.files); }
    engine::RecordingLog& log() { return static_cast<engine::RecordingLog&>(*services.log); }
    std::string File() { return files().files.at(kPath); }
    // A new launch: a new game's store, which reads the file again.
    GameData* Relaunch() {
        store = std::make_unique<GameLocalDataManager>();
        return store->GetGameData();
    }
    GameLocalDataManager& Store() { return *store; }
    engine::Services services;
    std::unique_ptr<GameLocalDataManager> store = std::make_unique<GameLocalDataManager>();
};

TEST_F(RecordTest, FirstRunWritesTheDefaultRecordExactly) {
    GameLocalDataManager* m = &Store();
    EXPECT_EQ(m->FilePath(), kPath);
    EXPECT_EQ(File(), kFirstRunFile);
    // Tips set to 3 and saved, hammers set and saved, then the record written once more.
    EXPECT_EQ(files().writeCount, 3);
    GameData* d = m->GetGameData();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->privacyPass);
    EXPECT_EQ(d->stage, 1);
    EXPECT_EQ(d->tipsItemCount, 3);
    EXPECT_EQ(d->hammerItemCount, 3);
    ASSERT_TRUE(d->levelData.has_value());
    EXPECT_EQ(*d->levelData, LevelData{});
    // Read once; the same object afterwards.
    EXPECT_EQ(m->GetGameData(), d);
    EXPECT_EQ(d->ToJson(), kFirstRunFile);
}

TEST_F(RecordTest, EachPropertyFollowsItsWriteRule) {
    struct Case {
        const char* name;
        std::function<void(GameData&)> same;     // writes the stored value again
        std::function<void(GameData&)> changed;  // writes another value
        int writesSame;
        int writesChanged;
        std::function<bool(const GameData&)> stored;  // the change reached the record
    };
    const Case cases[] = {
        {"PrivacyPass", [](GameData& d) { d.SetPrivacyPass(false); },
         [](GameData& d) { d.SetPrivacyPass(true); }, 1, 1,
         [](const GameData& d) { return d.privacyPass; }},
        {"HighScore", [](GameData& d) { d.SetHighScore(0); },
         [](GameData& d) { d.SetHighScore(12); }, 0, 1,
         [](const GameData& d) { return d.highScore == 12; }},
        {"Stage", [](GameData& d) { d.SetStage(1); }, [](GameData& d) { d.SetStage(4); }, 0, 1,
         [](const GameData& d) { return d.stage == 4; }},
        {"GuideFinish", [](GameData& d) { d.SetGuideFinish(false); },
         [](GameData& d) { d.SetGuideFinish(true); }, 0, 1,
         [](const GameData& d) { return d.guideFinish; }},
        {"TipsItemCount", [](GameData& d) { d.SetTipsItemCount(3); },
         [](GameData& d) { d.SetTipsItemCount(1); }, 0, 1,
         [](const GameData& d) { return d.tipsItemCount == 1; }},
        {"HammerItemCount", [](GameData& d) { d.SetHammerItemCount(3); },
         [](GameData& d) { d.SetHammerItemCount(0); }, 1, 1,
         [](const GameData& d) { return d.hammerItemCount == 0; }},
        {"LevelData", [](GameData& d) { d.SetLevelData(d.levelData); },
         [](GameData& d) {
             d.SetLevelData(LevelData{{0, 1}, 2, 3, 4, 6, {}});
         },
         1, 1, [](const GameData& d) { return d.levelData && d.levelData->cols == 6; }},
        {"AudioOn", [](GameData& d) { d.SetAudioOn(true); },
         [](GameData& d) { d.SetAudioOn(false); }, 0, 1,
         [](const GameData& d) { return !d.audioOn; }},
        {"VibrateOn", [](GameData& d) { d.SetVibrateOn(true); },
         [](GameData& d) { d.SetVibrateOn(false); }, 0, 1,
         [](const GameData& d) { return !d.vibrateOn; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData* d = Relaunch();
        int before = files().writeCount;
        c.same(*d);
        EXPECT_EQ(files().writeCount - before, c.writesSame);
        before = files().writeCount;
        c.changed(*d);
        EXPECT_EQ(files().writeCount - before, c.writesChanged);
        EXPECT_TRUE(c.stored(*d));
        // What was written is what the next launch reads.
        EXPECT_TRUE(c.stored(*Relaunch()));
        files().files.erase(kPath);
    }
}

TEST_F(RecordTest, HighScoreOnlyRises) {
    GameData* d = Store().GetGameData();
    d->SetHighScore(50);
    const int writes = files().writeCount;
    d->SetHighScore(50);
    d->SetHighScore(49);
    d->SetHighScore(-1);
    EXPECT_EQ(files().writeCount, writes);
    EXPECT_EQ(d->highScore, 50);
}

TEST_F(RecordTest, HintCountReachesTheFileWithTheNextSave) {
    GameData* d = Store().GetGameData();
    d->tipsItemCount = 2;  // what the hint button's store does
    EXPECT_NE(File().find(R"("tipsItemCount":3)"), std::string::npos);
    d->SetHammerItemCount(2);
    EXPECT_NE(File().find(R"("tipsItemCount":2)"), std::string::npos);
}

TEST_F(RecordTest, ReadsMembersByNameWithDefaultsForMissingOrMistypedOnes) {
    files().files[kPath] =
        R"({"vibrateOn":false,"unknown":[1,2],"highScore":77,"privacyPass":true,)"
        R"("guideFinish":"yes","tipsItemCount":1.5,"hammerItemCount":5000000000,)"
        R"("levelData":{"cols":9,"cells":[4,1,"x"]}})";
    GameData* d = Store().GetGameData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->privacyPass);
    EXPECT_EQ(d->highScore, 77);
    EXPECT_FALSE(d->vibrateOn);
    // Missing: the defaults of a record built with no arguments.
    EXPECT_EQ(d->stage, 1);
    EXPECT_TRUE(d->audioOn);
    // Wrong type or out of range: treated as missing.
    EXPECT_FALSE(d->guideFinish);
    EXPECT_EQ(d->tipsItemCount, 0);
    EXPECT_EQ(d->hammerItemCount, 0);
    // A snapshot with an entry of the wrong type is no board: it alone is dropped, with a line.
    ASSERT_TRUE(d->levelData.has_value());
    EXPECT_EQ(d->levelData, LevelData{});
    ASSERT_EQ(log().Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_NE(log().Texts(engine::LogLevel::Warning)[0].find("cells"), std::string::npos);
    // Nothing was rewritten by reading: the file was a record.
    EXPECT_EQ(files().writeCount, 0);
    // The next save writes every member, in order.
    d->SetPrivacyPass(true);
    EXPECT_EQ(File(), R"({"privacyPass":true,"highScore":77,"stage":1,"guideFinish":false,)"
                      R"("tipsItemCount":0,"hammerItemCount":0,"levelData":{"cells":[],"stage":0,)"
                      R"("expandLeft":0,"score":0,"cols":0},"audioOn":true,"vibrateOn":false})");
}

TEST_F(RecordTest, ItemCountsAreReadAsAPlayerCouldHaveThem) {
    struct Case {
        const char* value;
        int32_t read;
    } cases[] = {
        {"-2147483648", 0}, {"-1", 0},   {"0", 0},           {"7", 7},
        {"99", 99},         {"100", 99}, {"2147483647", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        files().files[kPath] = std::string(R"({"tipsItemCount":)") + c.value +
                               R"(,"hammerItemCount":)" + c.value + "}";
        GameData* d = Relaunch();
        EXPECT_EQ(d->tipsItemCount, c.read);
        EXPECT_EQ(d->hammerItemCount, c.read);
        EXPECT_EQ(d->ToJson(), GameData::FromJson(d->ToJson())->ToJson());
    }
}

TEST_F(RecordTest, AFileThatCannotBeParsedIsKeptAsideAndANewRecordStarts) {
    const char* cases[] = {"", "{\"privacyPass\":tr", "[1,2,3]", "null", "\xff\xfe{}", "42"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        log().Clear();
        files().files.clear();
        files().files[kPath] = text;
        GameData* d = Relaunch();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(files().files.at(std::string(kPath) + ".corrupt"), text);
        EXPECT_EQ(File(), kFirstRunFile);
        EXPECT_EQ(d->tipsItemCount, 3);
        EXPECT_FALSE(d->privacyPass);
        ASSERT_EQ(log().Texts(engine::LogLevel::Warning).size(), 1u);
        EXPECT_NE(log().Texts(engine::LogLevel::Warning)[0].find("userdata.json.corrupt"),
                  std::string::npos);
    }
}

TEST_F(RecordTest, AnUnreadableFileIsKeptUnderTheFirstFreeNameBesideEarlierOnes) {
    const std::string aside = std::string(kPath) + ".corrupt";
    files().files[aside] = "an earlier unreadable record";
    files().files[aside + ".1"] = "and another";
    files().files[kPath] = "{\"privacyPass\":tr";
    Relaunch();
    EXPECT_EQ(files().files.at(aside), "an earlier unreadable record");
    EXPECT_EQ(files().files.at(aside + ".1"), "and another");
    EXPECT_EQ(files().files.at(aside + ".2"), "{\"privacyPass\":tr");
    EXPECT_EQ(File(), kFirstRunFile);
    ASSERT_EQ(log().Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_NE(log().Texts(engine::LogLevel::Warning)[0].find("userdata.json.corrupt.2"),
              std::string::npos);
}

TEST_F(RecordTest, AnUnreadableFileThatCannotBeMovedStaysAndIsNeverSavedOver) {
    files().files[kPath] = "{\"privacyPass\":tr";
    files().failRenames = true;
    GameData* d = Relaunch();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tipsItemCount, 3);
    d->SetPrivacyPass(true);
    d->SetHammerItemCount(1);
    EXPECT_TRUE(d->privacyPass);  // the launch plays on in memory
    EXPECT_EQ(File(), "{\"privacyPass\":tr");
    EXPECT_EQ(files().files.size(), 1u);
    const std::vector<std::string> warnings = log().Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("could not be kept aside"), std::string::npos) << warnings[0];
    EXPECT_EQ(warnings[0].find(".corrupt"), std::string::npos) << warnings[0];
}

// A move to a free name that fails (no room for a copy of a huge value in the browser's storage)
// would fail under every other name too: it is tried once, not once a name, each try copying the
// whole file.
TEST_F(RecordTest, AFileThatCannotBeMovedToAFreeNameIsTriedOnce) {
    struct CountingFiles : engine::MemoryFiles {
        bool Rename(const std::string& from, const std::string& to) override {
            ++renames;
            return MemoryFiles::Rename(from, to);
        }
        int renames = 0;
    };
    auto counting = std::make_unique<CountingFiles>();
    CountingFiles* f = counting.get();
    services.files = std::move(counting);
    f->files[kPath] = "{\"privacyPass\":tr";
    f->files[std::string(kPath) + ".corrupt"] = "an earlier one";
    f->failRenames = true;
    Relaunch();
    EXPECT_EQ(f->renames, 1);
    EXPECT_EQ(f->files.at(kPath), "{\"privacyPass\":tr");
    EXPECT_EQ(log().Texts(engine::LogLevel::Warning).size(), 1u);
}

TEST_F(RecordTest, ARecordLargerThanAnyTheGameWritesIsKeptAsideUnreadAndNeverLogged) {
    // A valid record of 10 MB: a board snapshot no game of ours would save.
    std::string cells = "0";
    while (cells.size() < 10'000'000)
        cells += ",1";
    const std::string huge = R"({"privacyPass":true,"guideFinish":true,"levelData":{"cells":[)" +
                             cells + R"(],"cols":9}})";
    files().files[kPath] = huge;
    GameData* d = Relaunch();
    EXPECT_FALSE(d->privacyPass);
    EXPECT_EQ(files().files.at(std::string(kPath) + ".corrupt"), huge);
    EXPECT_EQ(File(), kFirstRunFile);
    const std::vector<std::string> warnings = log().Texts(engine::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("larger than"), std::string::npos) << warnings[0];
    for (const engine::LogEntry& e : log().entries)
        EXPECT_LT(e.text.size(), 1024u);
}

TEST_F(RecordTest, TheLargestSnapshotThatReadsAlsoReadsBackOnceWritten) {
    GameData d;
    d.levelData =
        LevelData{std::vector<int32_t>(GameData::kMaxLevelCells, INT32_MIN), 0, 0, 0, 0, {}};
    const std::string largest = d.ToJson();
    EXPECT_LE(largest.size(), GameData::kMaxTextBytes);
    ASSERT_TRUE(GameData::FromJson(largest).has_value());
    EXPECT_EQ(GameData::FromJson(largest)->ToJson(), largest);
    // One entry more is no board: the snapshot goes, the record reads.
    d.privacyPass = true;
    d.levelData->cells.push_back(1);
    std::optional<GameData> over = GameData::FromJson(d.ToJson());
    ASSERT_TRUE(over.has_value());
    EXPECT_TRUE(over->privacyPass);
    EXPECT_EQ(over->levelData, LevelData{});
}

TEST_F(RecordTest, AReadRecordIsLoggedWholeWhenShortAndByItsStartWhenLong) {
    GameData sample;
    sample.levelData = LevelData{std::vector<int32_t>(400, 1), 3, 2, 99, 9, {}};
    const std::string longer = sample.ToJson();
    ASSERT_GT(longer.size(), 800u);
    struct Case {
        std::string file;
        bool whole;
    } cases[] = {{kFirstRunFile, true}, {longer, false}};
    for (const Case& c : cases) {
        log().Clear();
        files().files[kPath] = c.file;
        Relaunch();
        ASSERT_FALSE(log().Texts(engine::LogLevel::Message).empty());
        const std::string logged = log().Texts(engine::LogLevel::Message)[0];
        if (c.whole) {
            EXPECT_EQ(logged, c.file);
        } else {
            EXPECT_LT(logged.size(), 400u);
            EXPECT_EQ(logged.rfind(c.file.substr(0, 100), 0), 0u) << logged;
            EXPECT_NE(logged.find(std::to_string(c.file.size()) + " bytes"), std::string::npos)
                << logged;
        }
    }
}

TEST_F(RecordTest, AFailedWriteKeepsTheRecordInMemoryAndSaysSo) {
    files().failWrites = true;
    GameData* d = Store().GetGameData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tipsItemCount, 3);
    EXPECT_EQ(d->hammerItemCount, 3);
    EXPECT_FALSE(files().Exists(kPath));
    EXPECT_FALSE(log().Texts(engine::LogLevel::Warning).empty());
    files().failWrites = false;
    d->SetPrivacyPass(true);
    EXPECT_NE(File().find(R"("privacyPass":true)"), std::string::npos);
}

TEST_F(RecordTest, DeletingForgetsTheRecordAndTheFile) {
    GameLocalDataManager* m = &Store();
    m->GetGameData()->SetHighScore(40);
    GameData* old = m->GetGameData();
    m->DeleteGameData();
    EXPECT_FALSE(files().Exists(kPath));
    EXPECT_EQ(old->highScore, 40);  // a caller's old pointer stays valid
    GameData* fresh = m->GetGameData();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->highScore, 0);
    // Nothing is written until a property saves; the next launch is a first launch.
    EXPECT_FALSE(files().Exists(kPath));
    EXPECT_EQ(Relaunch()->ToJson(), kFirstRunFile);
}

// The session goes on with its flags, but the deletion took the player's consent with it: no file
// written afterwards may carry the old flags, or the next launch would skip the consent panel
// (and the tutorial) depending on whether anything saved in between. A consent given after the
// deletion is the player's own and is kept.
TEST_F(RecordTest, AFileWrittenAfterADeletionIsAFirstRunOfConsentAndTutorial) {
    for (bool agreedBefore : {true, false}) {
        SCOPED_TRACE(agreedBefore);
        files().files[kPath] = agreedBefore ? R"({"privacyPass":true,"guideFinish":true})" : "{}";
        GameData* d = Relaunch();
        Store().DeleteGameData();
        d = Store().GetGameData();
        EXPECT_EQ(d->privacyPass, agreedBefore);  // the session plays on as it was
        EXPECT_EQ(d->guideFinish, agreedBefore);
        d->SetHammerItemCount(1);
        d->SetAudioOn(false);
        if (!agreedBefore) d->SetPrivacyPass(true);
        GameData* next = Relaunch();
        EXPECT_EQ(next->privacyPass, !agreedBefore);
        EXPECT_FALSE(next->guideFinish);
        EXPECT_EQ(next->hammerItemCount, 1);
        EXPECT_FALSE(next->audioOn);
    }
}

// The keep-the-game snapshot of a board at its size limit (two entries a position and its digit) is
// a record like any other: it reads, consent and best score with it.
TEST_F(RecordTest, ASnapshotOfTheLargestBoardReads) {
    GameData d;
    d.privacyPass = true;
    d.highScore = 77;
    std::vector<int32_t> cells;
    for (int i = 0; i < GameController::kMaxPositions; ++i)
        cells.insert(cells.end(), {i, 1});
    d.levelData =
        LevelData{cells, 3, 0, 1234, 9, std::vector<int32_t>(GameController::kMaxPositions, 5)};
    files().files[kPath] = d.ToJson();
    GameData* read = Relaunch();
    EXPECT_TRUE(read->privacyPass);
    EXPECT_EQ(read->highScore, 77);
    EXPECT_EQ(read->levelData->cells.size(), cells.size());
    EXPECT_FALSE(files().Exists(std::string(kPath) + ".corrupt"));
}

// Two games on one record (two tabs, two processes), each holding the copy it read at start:
// a save keeps the best score, consent and tutorial the other stored meanwhile, and takes them
// in; its own switches and counts are the latest choice and are written as they are.
TEST_F(RecordTest, ASaveKeepsTheBestScoreAndConsentAnotherGameStored) {
    GameLocalDataManager a, b;
    GameData* ra = a.GetGameData();
    GameData* rb = b.GetGameData();
    ra->SetPrivacyPass(true);
    ra->SetGuideFinish(true);
    ra->SetHighScore(500);
    rb->SetAudioOn(false);
    rb->SetHammerItemCount(1);
    GameData* next = Relaunch();
    EXPECT_EQ(next->highScore, 500);
    EXPECT_TRUE(next->privacyPass);
    EXPECT_TRUE(next->guideFinish);
    EXPECT_FALSE(next->audioOn);
    EXPECT_EQ(next->hammerItemCount, 1);
    b.TakeInStored();  // as at game over, or when the platform says the file changed
    EXPECT_EQ(rb->highScore, 500);
    EXPECT_TRUE(rb->privacyPass);
    // A lower best of its own never overwrites the stored one.
    rb->highScore = 0;
    ra->SetHighScore(300);
    EXPECT_EQ(Relaunch()->highScore, 500);
}

// What a game is playing, the tutorial or a scored game, is decided when it starts: another
// game finishing the tutorial is kept on file by every save, but the tutorial under way here
// stays the tutorial, whether this game saves or hears that the file changed.
TEST_F(RecordTest, AnotherGameFinishingTheTutorialDoesNotEndTheTutorialUnderWay) {
    files().files[kPath] = R"({"privacyPass":true})";
    GameLocalDataManager a, b;
    GameData* ra = a.GetGameData();
    GameData* rb = b.GetGameData();
    rb->SetGuideFinish(true);
    rb->SetHighScore(300);
    ra->SetAudioOn(false);
    EXPECT_FALSE(ra->guideFinish);
    a.TakeInStored();
    EXPECT_FALSE(ra->guideFinish);
    EXPECT_EQ(ra->highScore, 300);
    GameData* next = Relaunch();
    EXPECT_TRUE(next->guideFinish);
    EXPECT_EQ(next->highScore, 300);
    EXPECT_FALSE(next->audioOn);
}

// A switch is written as this game last set it only when it set it: a save of anything else
// does not turn back what another game changed.
TEST_F(RecordTest, ASaveWritesOnlyTheSwitchesThisGameChanged) {
    files().files[kPath] = R"({"privacyPass":true,"guideFinish":true})";
    GameLocalDataManager a, b;
    GameData* ra = a.GetGameData();
    GameData* rb = b.GetGameData();
    rb->SetAudioOn(false);
    rb->SetAllowUndo(true);
    ra->SetVibrateOn(false);
    ra->SetHammerItemCount(1);
    GameData* next = Relaunch();
    EXPECT_FALSE(next->audioOn);
    EXPECT_FALSE(next->vibrateOn);
    EXPECT_TRUE(next->AllowUndo());
    EXPECT_EQ(next->hammerItemCount, 1);
    // Turned back by the game that set it, it is written so.
    rb->SetAudioOn(true);
    EXPECT_TRUE(Relaunch()->audioOn);
}

}  // namespace
