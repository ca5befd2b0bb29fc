// CoroutineManagerTest.cpp: the single manager and the join of several routines.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "game/Utils/CoroutineManager.h"

using engine::Routine;
using engine::Wait::Frame;
using engine::Wait::Seconds;
using game::CoroutineManager;

namespace {

// Checks that one shared manager can start a batch of routines side by side and wake the waiting
// caller only when the last of them has ended. The fixture's helper routines write into one shared
// log, with the frame number where timing matters, so the order of entries and the frame stamps
// show what ran when. A test starts its joining routine on the host, advances the scene by frames
// and then reads the log.
struct Host : engine::Behaviour {};

class CoroutineManagerTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    // Member order matters: the initialisers run in declaration order, so the scene must exist
    // before the node, and the node before its component.
    engine::Node* hostNode = scene.canvas()->AddChild("caller");
    Host* host = hostNode->AddComponent<Host>();
    std::vector<std::string> log;
    uint64_t frame() const { return scene.time().frameCount; }

    // The name is taken by value so that the coroutine keeps its own copy while suspended; a
    // reference to a temporary would dangle.
    Routine Timed(std::string name, float seconds) {
        co_await Seconds(seconds);
        log.push_back(name + "@" + std::to_string(frame()));
    }
    Routine Immediate(std::string name) {
        log.push_back(name);
        co_return;
    }
    Routine Join(std::vector<Routine> list) {
        co_await CoroutineManager::Instance()->WaitForAll(std::move(list));
        log.push_back("joined@" + std::to_string(frame()));
    }
};

TEST_F(CoroutineManagerTest, InstanceIsMadeOnceAndAgainAfterItsObjectIsDestroyed) {
    CoroutineManager* a = CoroutineManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CoroutineManager::Instance(), a);
    EXPECT_EQ(scene.Find("CoroutineManager"), a->node());
    EXPECT_EQ(a->node()->parent(), nullptr);
    a->node()->Destroy();
    // The destroyed object is still waiting for its deletion here, yet it must not be handed out
    // again.
    CoroutineManager* b = CoroutineManager::Instance();  // at once, before the deletion
    EXPECT_NE(b, a);
    scene.Frame(1 / 60.f);
    // The old manager's deletion during that frame must leave its replacement registered.
    EXPECT_EQ(CoroutineManager::Instance(), b);
}

TEST_F(CoroutineManagerTest, EmptyListAndRoutinesEndingInTheirFirstStepResumeAtOnce) {
    host->StartRoutine(Join({}));
    EXPECT_EQ(log, std::vector<std::string>{"joined@0"});
    log.clear();
    std::vector<Routine> list;
    list.push_back(Immediate("a"));
    list.push_back(Immediate("b"));
    host->StartRoutine(Join(std::move(list)));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "joined@0"}));
}

TEST_F(CoroutineManagerTest, ResumesOnlyAfterTheLongestHasEnded) {
    std::vector<Routine> list;
    list.push_back(Timed("long", 0.5f));
    list.push_back(Timed("short", 0.1f));
    list.push_back(Immediate("now"));
    host->StartRoutine(Join(std::move(list)));
    EXPECT_EQ(log, std::vector<std::string>{"now"});
    scene.Frames(40);
    ASSERT_EQ(log.size(), 4u);
    // 0.1 s is 6 frames of 1/60 s. Run one after another, the short routine would end near frame
    // 36 instead.
    EXPECT_EQ(log[1], "short@6");
    EXPECT_EQ(log[2], "long@30");
    // The join is seen on a following frame's check.
    const int joined = std::stoi(log[3].substr(log[3].find('@') + 1));
    EXPECT_GT(joined, 30);
    EXPECT_LE(joined, 32);
}

TEST_F(CoroutineManagerTest, TheListIsReadAtTheFirstStep) {
    int made = 0;
    auto maker = [&]() -> Routine {
        ++made;
        return Timed("m", 0.05f);
    };
    Routine wait = CoroutineManager::Instance()->WaitForAll(
        std::vector<std::function<Routine()>>{maker, maker, nullptr});
    // Building the join calls no maker; its first step calls both and skips the null entry.
    EXPECT_EQ(made, 0);
    auto caller = [&](Routine w) -> Routine {
        co_await std::move(w);
        log.push_back("joined");
    };
    host->StartRoutine(caller(std::move(wait)));
    EXPECT_EQ(made, 2);
    scene.Frames(10);
    EXPECT_EQ(log.back(), "joined");
}

TEST_F(CoroutineManagerTest, RoutinesRunOnWhenTheCallerGoesAway) {
    std::vector<Routine> list;
    list.push_back(Timed("a", 0.2f));
    list.push_back(Timed("b", 0.3f));
    host->StartRoutine(Join(std::move(list)));
    scene.Frames(3);
    hostNode->Destroy();
    scene.Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"a@12", "b@18"}));  // no "joined": its caller is gone
}

TEST_F(CoroutineManagerTest, AFailedRoutineDoesNotHoldTheJoinForEver) {
    auto failing = []() -> Routine {
        co_await Frame();
        throw std::runtime_error("boom");
    };
    std::vector<Routine> list;
    list.push_back(failing());
    list.push_back(Timed("ok", 0.1f));
    host->StartRoutine(Join(std::move(list)));
    scene.Frames(10);
    // The failing routine throws without logging, so the two entries are "ok" and the join.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind("joined", 0), 0u);
    auto& rlog = static_cast<engine::RecordingLog&>(*scene.services().log);
    EXPECT_TRUE(rlog.Contains("boom"));
}

}  // namespace
