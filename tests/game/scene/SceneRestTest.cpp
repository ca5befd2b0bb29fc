// SceneRestTest.cpp: the whole game at rest shows nothing new, so the platforms draw nothing and
// the desktop sleeps; a tap draws again and the picture comes to rest once more.
#include <gtest/gtest.h>

#include "engine/DrawList.h"
#include "game/GameFixture.h"

namespace game::testing {
namespace {

class SceneRestTest : public GameFixture {
  protected:
    // Frames until one shows nothing new (at most `seconds`); false if none does.
    bool ComeToRest(double seconds = 10) {
        const double end = scene->time().time + seconds;
        while (scene->time().time < end) {
            Frames(1);
            if (!scene->frameChanged()) return true;
        }
        return false;
    }
    // The frames of `seconds` that showed something new.
    int ChangedFrames(double seconds) {
        int changed = 0;
        const double end = scene->time().time + seconds;
        while (scene->time().time < end) {
            Frames(1);
            changed += scene->frameChanged() ? 1 : 0;
        }
        return changed;
    }
    void ExpectListCurrent() {
        engine::DrawList fresh;
        engine::BuildDrawList(*scene, fresh);
        EXPECT_TRUE(fresh.cmds == scene->drawList().cmds) << "the kept picture is stale";
    }
};

TEST_F(SceneRestTest, ABoardLeftAloneDrawsNothingAndATapDrawsAgain) {
    LaunchPlaying();
    scene->SetDrawEnabled(true);
    Deal(9, {1, 2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9, 1, 3, 4, 5, 6, 7, 8, 9, 1, 2});
    ASSERT_TRUE(ComeToRest());
    // Two seconds, short of the idle hint: not one frame to draw, and nothing for the desktop
    // to wake for but input.
    EXPECT_EQ(ChangedFrames(2), 0);
    EXPECT_GT(scene->RestFor(), 0);
    ExpectListCurrent();

    Tap(3);
    EXPECT_TRUE(scene->frameChanged());
    ASSERT_TRUE(ComeToRest(3));
    EXPECT_EQ(ChangedFrames(1), 0);
    ExpectListCurrent();
}

// The components that only follow (the item bar's glide, the label plates, the edge fades, the
// buttons' row) sleep through a rest once the picture has caught up, and every move wakes them:
// the same moves played with drawing off, where every Update runs in every frame, end on the
// same picture.
TEST_F(SceneRestTest, AtRestNoUpdateRunsAndEveryMoveWakesWhatFollowsIt) {
    std::vector<std::vector<engine::DrawCmd>> pictures;
    for (bool drawing : {false, true}) {
        Launch({{kRecordPath, R"({"privacyPass":true,"guideFinish":true,"tipsItemCount":3,)"
                              R"("hammerItemCount":3})"}});
        scene->SetDrawEnabled(drawing);
        Settle();
        Deal(9, {1, 1, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6, 7, 8, 9, 1, 3, 4, 5, 6, 7, 8, 9, 1, 2});
        // The same time in both runs, so that both pictures are of the same moment.
        auto rest = [&](const char* after) {
            Seconds(9);
            const uint64_t updates = scene->updatesRun();
            const int changed = ChangedFrames(1);
            if (!drawing) return;
            EXPECT_EQ(changed, 0) << "not at rest 9 s after " << after;
            EXPECT_EQ(scene->updatesRun(), updates) << "an Update ran at rest, after " << after;
        };
        rest("the deal");
        uint64_t updates = scene->updatesRun();
        Tap(0);
        Tap(1);
        EXPECT_EQ(Values()[0], 0) << "the pair was not removed";
        EXPECT_GT(scene->updatesRun(), updates);
        rest("a removal");
        const int rows = Board()->Rows();
        Press("expand");
        rest("an expansion");
        EXPECT_GT(Board()->Rows(), rows);
        pictures.push_back(scene->BuildDrawList().cmds);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]) << "the followers did not catch up";
}

}  // namespace
}  // namespace game::testing
