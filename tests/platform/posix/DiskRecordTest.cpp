// DiskRecordTest.cpp: the user record on a real disk: an interrupted save leaves the last
// complete record, and an unreadable file is kept beside the new one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Services.h"
#include "game/GameData/GameLocalDataManager.h"
#include "platform/posix/DiskFiles.h"

using namespace game;

namespace {

constexpr const char* kFirstRunFile =
    R"({"privacyPass":false,"highScore":0,"stage":1,"guideFinish":false,"tipsItemCount":3,)"
    R"("hammerItemCount":3,"levelData":{"cells":[],"stage":0,"expandLeft":0,"score":0,"cols":0},)"
    R"("audioOn":true,"vibrateOn":true})";

class DiskRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/nm_record_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        services.files = std::make_unique<platform::DiskFiles>(dir);
        engine::SetServices(&services);
    }
    void TearDown() override {
        store.reset();
        engine::SetServices(nullptr);
        std::filesystem::remove_all(dir);
    }
    platform::DiskFiles& disk() { return static_cast<platform::DiskFiles&>(*services.files); }
    std::string path() const { return dir + "/userdata.json"; }
    GameLocalDataManager& Store() { return *store; }
    std::string dir;
    engine::Services services;
    std::unique_ptr<GameLocalDataManager> store = std::make_unique<GameLocalDataManager>();
};

TEST_F(DiskRecordTest, AWriteInterruptedAfterTheTemporaryFileLeavesTheOldRecord) {
    GameData* d = Store().GetGameData();
    d->SetHighScore(120);
    const std::string before = *disk().ReadAllText(path());
    disk().crashAfterTemp = true;
    d->SetHighScore(500);
    EXPECT_EQ(*disk().ReadAllText(path()), before);
    // The next launch reads the last complete record.
    disk().crashAfterTemp = false;
    store = std::make_unique<GameLocalDataManager>();
    GameData* again = Store().GetGameData();
    EXPECT_EQ(again->highScore, 120);
    EXPECT_TRUE(std::filesystem::exists(dir + "/userdata.json"));
    EXPECT_EQ(again->ToJson(), before);
}

TEST_F(DiskRecordTest, ACorruptFileOnDiskIsKeptBesideTheNewOne) {
    const std::string junk = "{\"privacyPass\":true,\"highScore\":9";  // cut off mid-write
    ASSERT_TRUE(disk().WriteAllText(path(), junk));
    GameData* d = Store().GetGameData();
    EXPECT_FALSE(d->privacyPass);
    EXPECT_EQ(*disk().ReadAllText(path() + ".corrupt"), junk);
    EXPECT_EQ(*disk().ReadAllText(path()), kFirstRunFile);
}

TEST_F(DiskRecordTest, AnUnreadableFileIsNotLostWhenItsUsualNameAsideIsTaken) {
    // A folder where the unreadable file would go: renaming over it fails.
    std::filesystem::create_directories(path() + ".corrupt/inside");
    const std::string junk = "{\"privacyPass\":true,\"highScore\":9";
    ASSERT_TRUE(disk().WriteAllText(path(), junk));
    GameData* d = Store().GetGameData();
    EXPECT_FALSE(d->privacyPass);
    EXPECT_EQ(disk().ReadAllText(path() + ".corrupt.1").value_or("(none)"), junk);
    EXPECT_TRUE(std::filesystem::is_directory(path() + ".corrupt/inside"));
    EXPECT_EQ(*disk().ReadAllText(path()), kFirstRunFile);
    auto& log = static_cast<engine::RecordingLog&>(*services.log);
    ASSERT_EQ(log.Texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogLevel::Warning)[0].find("userdata.json.corrupt.1"),
              std::string::npos);
}

// Two programs on one data folder, each with the record it read at start (two stores that share
// only the folder, as two processes do): the one that saves last keeps the best score and
// consent the other stored.
TEST_F(DiskRecordTest, TwoProgramsOnOneFolderKeepEachOthersBestScoreAndConsent) {
    GameData* a = Store().GetGameData();
    GameLocalDataManager other;
    GameData* b = other.GetGameData();
    a->SetPrivacyPass(true);
    a->SetHighScore(900);
    b->SetVibrateOn(false);
    store = std::make_unique<GameLocalDataManager>();
    GameData* next = Store().GetGameData();
    EXPECT_EQ(next->highScore, 900);
    EXPECT_TRUE(next->privacyPass);
    EXPECT_FALSE(next->vibrateOn);
}

}  // namespace
