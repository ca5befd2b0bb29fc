// DebugManagerTest.cpp: deleting the saved record leaves the running game as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/Debug/DebugManager.h"
#include "game/GameFixture.h"

namespace game::testing {
namespace {

class DebugManagerTest : public GameFixture {
  protected:
    DebugManager* Debug() {
        auto* dm = scene->CreateRoot("Debug")->AddComponent<DebugManager>();
        WireDebugManager(*gs, dm);
        return dm;
    }
    bool Played(const std::string& clip) {
        auto& shots = Audio().oneShots;
        return std::find(shots.begin(), shots.end(), clip) != shots.end();
    }
};

TEST_F(DebugManagerTest, ClearingTheRecordDeletesTheFileButKeepsTheSessionsFlags) {
    LaunchPlaying();
    Deal(3, {5, 5, 2, 3, 4, 3});
    Debug()->ClearLocalData();
    EXPECT_FALSE(Files().Exists(kRecordPath));
    EXPECT_TRUE(Record()->privacyPass);
    EXPECT_TRUE(Record()->guideFinish);
    // Still a normal level: a hint is spent and heard, the settings offer the restart.
    Audio().oneShots.clear();
    const int hints = Items()->tipsButton->GetItemCount();
    Press("tips");
    EXPECT_EQ(Items()->tipsButton->GetItemCount(), hints - 1);
    EXPECT_TRUE(Played("Tips"));
    Press("settings");
    Seconds(1);
    EXPECT_TRUE(gs->controls.at("restart")->activeSelf());
    // The fresh record reaches the file only with the next save, and without the deleted
    // record's flags: the next launch is a first run, asking for consent again.
    EXPECT_FALSE(Files().Exists(kRecordPath));
    Items()->hammerButton->SetItem(1);
    const std::string file = Files().files.at(kRecordPath);
    EXPECT_NE(file.find(R"("privacyPass":false)"), std::string::npos) << file;
    EXPECT_NE(file.find(R"("guideFinish":false)"), std::string::npos) << file;
    EXPECT_TRUE(Record()->privacyPass);
    Launch(Files().files);
    Seconds(1);
    EXPECT_TRUE(Flow()->privacyPanel->IsShown());
}

}  // namespace
}  // namespace game::testing
