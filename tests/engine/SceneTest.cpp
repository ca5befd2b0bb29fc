// SceneTest.cpp: objects that belong to a scene (one of each type, its own in each scene, alive
// until every component of the scene has been destroyed), and the frame's word on whether it
// shows anything new.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

#include "UiTestSupport.h"
#include "engine/Component.h"
#include "engine/DrawList.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/Tween.h"

namespace engine {
namespace {

struct Counter {
    int n = 0;
    bool* gone = nullptr;
    ~Counter() {
        if (gone) *gone = true;
    }
};

// Counts in the scene's Counter when destroyed, so the counter must still be there.
class CountsOnDestroy : public Component {
  public:
    Counter* counter = nullptr;
    void OnDestroy() override { ++counter->n; }
};

TEST(SceneTest, EachSceneHasItsOwnLocalsMadeOnFirstUse) {
    Scene first;
    EXPECT_EQ(first.FindLocal<Counter>(), nullptr);
    Counter& c = first.Local<Counter>();
    EXPECT_EQ(&first.Local<Counter>(), &c);
    EXPECT_EQ(first.FindLocal<Counter>(), &c);
    c.n = 5;
    Scene second;
    EXPECT_NE(&second.Local<Counter>(), &c);
    EXPECT_EQ(second.Local<Counter>().n, 0);
}

TEST(SceneTest, LocalsOutliveTheComponents) {
    bool gone = false;
    auto scene = std::make_unique<Scene>();
    Counter& c = scene->Local<Counter>();
    c.gone = &gone;
    scene->canvas()->AddChild("n")->AddComponent<CountsOnDestroy>()->counter = &c;
    scene.reset();  // the component's OnDestroy writes into the counter, then it goes
    EXPECT_TRUE(gone);
}

// ---------------------------------------------------------------- drawing only what changed

// Runs every frame and changes the picture only when told to: a watcher at rest.
class Watcher : public Component {
  public:
    Image* image = nullptr;
    Color next{};
    bool pending = false;
    void Update() override {
        if (pending) image->color = next;
        pending = false;
    }
};

class SceneDrawingTest : public ::testing::Test {
  protected:
    SceneDrawingTest() {
        scene.SetDrawEnabled(true);
        image = test::ImageBox(scene.canvas(), "Box", {100, 100}, {200, 200});
        watcher = image->node()->AddComponent<Watcher>();
        watcher->image = image;
    }
    // Frames until one draws nothing (at most a second); false if none does.
    bool Settle() {
        for (int i = 0; i < 60; ++i) {
            scene.Frame(kDt);
            if (!scene.frameChanged()) return true;
        }
        return false;
    }
    // The scene's list is the picture as it is now.
    void ExpectListCurrent() {
        DrawList fresh;
        BuildDrawList(scene, fresh);
        EXPECT_TRUE(fresh.cmds == scene.drawList().cmds);
    }
    static constexpr float kDt = 1.0f / 60.0f;
    Scene scene;
    Image* image = nullptr;
    Watcher* watcher = nullptr;
};

TEST_F(SceneDrawingTest, TheFirstFrameDrawsAndARestingSceneDrawsNoMore) {
    scene.Frame(kDt);
    EXPECT_TRUE(scene.frameChanged());
    ASSERT_TRUE(Settle());
    // The watcher's Update runs in every one of these frames.
    for (int i = 0; i < 30; ++i) {
        scene.Frame(kDt);
        EXPECT_FALSE(scene.frameChanged()) << "frame " << i << " at rest";
    }
    ExpectListCurrent();
}

TEST_F(SceneDrawingTest, EachKindOfChangeDrawsAgainAndTheListShowsIt) {
    struct Case {
        const char* what;
        std::function<void()> poke;
    };
    const Case cases[] = {
        {"a pointer down on nothing",
         [&] {
             scene.input().PointerDown({900, 1800});
         }},
        {"a pointer up",
         [&] {
             scene.input().PointerUp({900, 1800});
         }},
        {"a tween starting", [&] { DOAnchorPosX(image->node(), 300, 0.2f); }},
        {"a tween with a delay",
         [&] {
             DOColor(image, Color{1, 0, 0, 1}, 0.1f)->SetDelay(0.3f);
         }},
        {"a value an Update sets",
         [&] {
             watcher->next = Color{0, 1, 0, 1};
             watcher->pending = true;
         }},
        {"a node hidden", [&] { image->node()->SetActive(false); }},
        {"a node shown", [&] { image->node()->SetActive(true); }},
        {"a new screen",
         [&] {
             scene.SetScreen({1080, 2340}, {});
         }},
        {"a texture replaced", [&] { scene.textures().Add(TextureRegistry::Circle("white", 8)); }},
        {"a field set outside a frame, asked for",
         [&] {
             image->color = Color{0, 0, 1, 1};
             scene.RequestRedraw();
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Settle()) << "before " << c.what;
        c.poke();
        scene.Frame(kDt);
        EXPECT_TRUE(scene.frameChanged()) << c.what;
        ASSERT_TRUE(Settle()) << "after " << c.what;
        ExpectListCurrent();
    }
}

TEST_F(SceneDrawingTest, ARoutineDrawsOnlyInTheFrameItChangesSomething) {
    ASSERT_TRUE(Settle());
    RoutineHandle h = watcher->StartRoutine([](Image* img) -> Routine {
        co_await Wait::Seconds(0.5f);  // a timer, like the idle hint's: nothing to draw
        img->color = Color{1, 1, 0, 1};
    }(image));
    // Started between frames, it changed nothing yet.
    int drawn = 0, frames = 0;
    while (!h.IsDone() && frames < 60) {
        scene.Frame(kDt);
        ++frames;
        drawn += scene.frameChanged() ? 1 : 0;
    }
    ASSERT_TRUE(h.IsDone());
    EXPECT_GE(frames, 29);
    // The frame it started in (a routine's first step may change anything) and the one it ended
    // in, where the colour changed.
    EXPECT_LE(drawn, 2);
    EXPECT_TRUE(scene.frameChanged());
    EXPECT_EQ(scene.drawList().cmds.at(0).color, (Color{1, 1, 0, 1}));
}

TEST_F(SceneDrawingTest, AtRestTheSceneWaitsForItsNextTimerOrForInput) {
    ASSERT_TRUE(Settle());
    EXPECT_EQ(scene.RestFor(), std::numeric_limits<double>::infinity());
    watcher->StartRoutine([]() -> Routine { co_await Wait::Seconds(2.0f); }());
    EXPECT_NEAR(scene.RestFor(), 2.0, 1e-6);
    scene.Frames(30);
    EXPECT_NEAR(scene.RestFor(), 1.5, 1e-3);
    scene.input().PointerDown({900, 1800});
    EXPECT_EQ(scene.RestFor(), 0);
    scene.Frame(kDt);
    DOAnchorPosX(image->node(), 10, 0.1f);
    EXPECT_EQ(scene.RestFor(), 0);
    ASSERT_TRUE(Settle());
    scene.Frames(10);
    EXPECT_GT(scene.RestFor(), 0);
    watcher->StartRoutine([]() -> Routine { co_await Wait::Until([] { return false; }); }());
    EXPECT_EQ(scene.RestFor(), 0);
}

TEST_F(SceneDrawingTest, WithDrawingOffAFrameCountsAsChangedWhenSomethingRan) {
    scene.SetDrawEnabled(false);
    watcher->SetEnabled(false);
    ASSERT_TRUE(Settle());
    DOAnchorPosY(image->node(), 400, 0.1f);
    scene.Frame(kDt);
    EXPECT_TRUE(scene.frameChanged());
    ASSERT_TRUE(Settle());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// ---------------------------------------------------------------- followers at rest

// Keeps its plate where the leader is, in its colour, shown when it is: it only follows.
class Follower : public Component {
  public:
    Image* leader = nullptr;
    Image* plate = nullptr;
    int runs = 0;
    bool FollowsScene() const override { return true; }
    void Update() override {
        ++runs;
        plate->node()->SetAnchoredPosition(leader->node()->anchoredPosition());
        plate->color = leader->color;
        if (plate->node()->activeSelf() != leader->node()->activeSelf())
            plate->node()->SetActive(leader->node()->activeSelf());
    }
};

// Moves the leader in its first Update, then stops: another component's change.
class Mover : public Component {
  public:
    Node* target = nullptr;
    Vec2 to{};
    void Update() override {
        target->SetAnchoredPosition(to);
        SetEnabled(false);
    }
};

class SceneFollowerTest : public ::testing::Test {
  protected:
    SceneFollowerTest() {
        scene.SetDrawEnabled(true);
        leader = test::ImageBox(scene.canvas(), "Leader", {100, 100}, {200, 200});
        plate = test::ImageBox(scene.canvas(), "Plate", {0, 0}, {50, 50});
        follower = scene.canvas()->AddChild("Follow")->AddComponent<Follower>();
        follower->leader = leader;
        follower->plate = plate;
    }
    // Frames until the follower has slept through ten of them (at most two seconds).
    bool Rest() {
        int quiet = 0;
        for (int i = 0; i < 120 && quiet < 10; ++i) {
            const int before = follower->runs;
            scene.Frame(kDt);
            quiet = follower->runs == before && !scene.frameChanged() ? quiet + 1 : 0;
        }
        return quiet == 10;
    }
    void ExpectFollowed(const char* what) {
        EXPECT_EQ(plate->node()->anchoredPosition(), leader->node()->anchoredPosition()) << what;
        EXPECT_EQ(plate->color, leader->color) << what;
        EXPECT_EQ(plate->node()->activeSelf(), leader->node()->activeSelf()) << what;
        DrawList fresh;
        BuildDrawList(scene, fresh);
        EXPECT_TRUE(fresh.cmds == scene.drawList().cmds) << what << ": the kept picture is stale";
    }
    static constexpr float kDt = 1.0f / 60.0f;
    Scene scene;
    Image* leader = nullptr;
    Image* plate = nullptr;
    Follower* follower = nullptr;
};

TEST_F(SceneFollowerTest, AtRestAFollowerRunsNoUpdateAndTheSceneNoneAtAll) {
    scene.Frame(kDt);
    ASSERT_TRUE(Rest());
    ExpectFollowed("at rest");
    EXPECT_TRUE(follower->asleep());
    const uint64_t updates = scene.updatesRun();
    scene.Frames(60);
    EXPECT_EQ(scene.updatesRun(), updates);
    EXPECT_FALSE(scene.frameChanged());
}

TEST_F(SceneFollowerTest, EachKindOfChangeWakesItAndItFollowsThenRestsAgain) {
    struct Case {
        const char* what;
        std::function<void()> poke;
    };
    const Case cases[] = {
        {"a pointer down on nothing",
         [&] {
             scene.input().PointerDown({900, 1800});
         }},
        {"a pointer up",
         [&] {
             scene.input().PointerUp({900, 1800});
         }},
        {"a tween moving the leader", [&] { DOAnchorPosX(leader->node(), 300, 0.2f); }},
        {"a tween with a delay",
         [&] {
             DOColor(leader, Color{1, 0, 0, 1}, 0.1f)->SetDelay(0.3f);
         }},
        {"a routine's later step",
         [&] {
             follower->StartRoutine([](Node* n) -> Routine {
                 co_await Wait::Seconds(0.1f);
                 n->SetAnchoredPosition({40, 60});
             }(leader->node()));
         }},
        {"another component's Update",
         [&] {
             Mover* m = scene.canvas()->AddChild("Mover")->AddComponent<Mover>();
             m->target = leader->node();
             m->to = {-80, 20};
         }},
        {"the leader hidden", [&] { leader->node()->SetActive(false); }},
        {"the leader shown", [&] { leader->node()->SetActive(true); }},
        {"a new screen",
         [&] {
             scene.SetScreen({1080, 2340}, {});
         }},
        {"a field set outside a frame, asked for",
         [&] {
             leader->color = Color{0, 0, 1, 1};
             scene.RequestRedraw();
         }},
    };
    scene.Frame(kDt);
    for (const Case& c : cases) {
        ASSERT_TRUE(Rest()) << "before " << c.what;
        const int before = follower->runs;
        c.poke();
        scene.Frame(kDt);
        ASSERT_TRUE(Rest()) << "after " << c.what;
        EXPECT_GT(follower->runs, before) << c.what;
        ExpectFollowed(c.what);
    }
}

TEST_F(SceneFollowerTest, WokenByInputItRunsInThatSameFrame) {
    scene.Frame(kDt);
    ASSERT_TRUE(Rest());
    const int before = follower->runs;
    scene.input().PointerDown({900, 1800});
    scene.Frame(kDt);
    EXPECT_EQ(follower->runs, before + 1);
}

TEST_F(SceneFollowerTest, WithDrawingOffItNeverRests) {
    // No picture to compare, so nothing tells that it has caught up: every Update runs, as
    // the headless game's always have.
    scene.SetDrawEnabled(false);
    scene.Frames(30);
    const int before = follower->runs;
    scene.Frames(30);
    EXPECT_EQ(follower->runs, before + 30);
    EXPECT_FALSE(follower->asleep());
}

}  // namespace
}  // namespace engine
