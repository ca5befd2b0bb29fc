// DiskRecordTest.cpp: the user record on a real disk: an interrupted save leaves the last
// complete record, an unreadable file is kept beside the new one, and two processes saving into
// one folder keep the record whole.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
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

// A process of its own with a store on the folder that saves `saves` times (a switch turned over
// and over, as a player in the settings might); its exit status counts the saves that failed.
pid_t SavingProcess(const std::string& dir, int saves, bool background) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    int failed = 0;
    {
        engine::Services services;
        auto disk = std::make_unique<platform::DiskFiles>(dir);
        disk->FlushInBackground(background);
        platform::DiskFiles* files = disk.get();
        services.files = std::move(disk);
        engine::SetServices(&services);
        {
            GameLocalDataManager store;
            GameData* d = store.GetGameData();
            for (int i = 0; i < saves; ++i)
                d->SetAudioOn(!d->AudioOn());
            files->WaitForFlushes();
            d->SetVibrateOn(!d->VibrateOn());  // reports a failure of the last queued write
            files->WaitForFlushes();
        }
        auto& log = static_cast<engine::RecordingLog&>(*services.log);
        for (const std::string& w : log.Texts(engine::LogLevel::Warning))
            if (w.find("Could not save") != std::string::npos) ++failed;
        engine::SetServices(nullptr);
    }
    _exit(std::min(failed, 255));
}

TEST_F(DiskRecordTest, TwoProcessesSavingIntoOneFolderNeverFailAndTheRecordIsNeverMissing) {
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "written by the store's thread" : "written in the call");
        Store().GetGameData()->SetPrivacyPass(true);
        const pid_t a = SavingProcess(dir, 400, background);
        const pid_t b = SavingProcess(dir, 400, background);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        // A third program reads the record all the while.
        int reads = 0, missing = 0, unreadable = 0;
        int exited = 0, failed = 0;
        while (exited < 2) {
            std::ifstream in(path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ++reads;
            if (!in)
                ++missing;
            else if (!GameData::FromJson(text.str()) ||
                     !GameData::FromJson(text.str())->privacyPass)
                ++unreadable;
            int status = 0;
            for (pid_t p : {a, b}) {
                if (waitpid(p, &status, WNOHANG) != p) continue;
                ++exited;
                failed += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
            }
        }
        EXPECT_EQ(failed, 0);
        EXPECT_EQ(missing, 0) << "in " << reads << " reads";
        EXPECT_EQ(unreadable, 0) << "in " << reads << " reads";
        // Nothing but the record is left in the folder.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_EQ(e.path().filename(), "userdata.json");
    }
}

}  // namespace
