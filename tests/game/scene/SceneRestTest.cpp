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

}  // namespace
}  // namespace game::testing
