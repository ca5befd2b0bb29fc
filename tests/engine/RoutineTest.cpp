// RoutineTest.cpp: routines start inside the starter, wait for frames, seconds, conditions and
// nested routines, and stop with their host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"

using namespace engine;

namespace {

struct Host : Component {};

// Counts live coroutine frames through a local object.
struct FrameCounter {
    // Shared by all tests in the process, so each test has to end with it back at 0 or the next
    // one counts wrongly.
    static inline int live = 0;
    FrameCounter() { ++live; }
    ~FrameCounter() { --live; }
};

class RoutineTest : public ::testing::Test {
  protected:
    Scene scene;
    // Built by the initialiser from scene, which must therefore be declared above it.
    Host* host = scene.canvas()->AddChild("host")->AddComponent<Host>();
    std::vector<std::string> log;
    RecordingLog& rlog() { return static_cast<RecordingLog&>(*scene.services().log); }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStarter) {
    // The lambda's captures live in the closure object, not in the coroutine frame. The closure
    // has to outlive each resumption, which is why it is a named local and not a temporary.
    auto r = [&]() -> Routine {
        log.push_back("first");
        co_await Wait::Frame();
        log.push_back("second");
    };
    host->StartRoutine(r());
    ASSERT_EQ(log, std::vector<std::string>{"first"});
    scene.Frame(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RoutineTest, OneFrameWaitResumesOnTheNextFrame) {
    uint64_t resumedAt = 0;
    // Moves the frame count away from zero: the routine starts at count 3 and must resume in frame
    // 4.
    scene.Frames(3);
    auto r = [&]() -> Routine {
        co_await Wait::Frame();
        resumedAt = scene.time().frameCount;
    };
    host->StartRoutine(r());
    EXPECT_EQ(resumedAt, 0u);
    scene.Frame(1 / 60.f);
    EXPECT_EQ(resumedAt, 4u);
}

TEST_F(RoutineTest, SecondsWaitResumesOnFirstFrameAtOrPastTheTime) {
    // Table: frame length, expected frame of resumption for a 0.5 s wait started at time 0.
    struct Case {
        float dt;
        uint64_t frame;
    };
    // The wait ends on the first frame whose total time reaches 0.5 s. With 0.3 s frames that is
    // the second, at 0.6 s, as the first has only reached 0.3 s.
    for (Case c : {Case{1 / 60.f, 30}, Case{0.1f, 5}, Case{0.3f, 2}, Case{0.5f, 1}}) {
        Scene s;
        Host* h = s.canvas()->AddChild("h")->AddComponent<Host>();
        uint64_t at = 0;
        auto r = [&]() -> Routine {
            co_await Wait::Seconds(0.5f);
            at = s.time().frameCount;
        };
        h->StartRoutine(r());
        // Stops as soon as the routine has stored its frame. The limit of 40 leaves room for the
        // longest case, 30 frames, and ends the loop if the routine never resumes.
        for (int i = 0; i < 40 && at == 0; ++i)
            s.Frame(c.dt);
        EXPECT_EQ(at, c.frame) << "dt " << c.dt;
    }
}

TEST_F(RoutineTest, ConditionIsTestedOncePerFrame) {
    int tests = 0;
    bool open = false;
    bool done = false;
    auto r = [&]() -> Routine {
        co_await Wait::Until([&] {
            ++tests;
            return open;
        });
        done = true;
    };
    host->StartRoutine(r());
    EXPECT_EQ(tests, 1);  // tested at once
    scene.Frames(3);
    // One test at the start and one in each of three frames. Opening the condition takes effect at
    // the next frame's test, the fifth, which is also the last.
    EXPECT_EQ(tests, 4);
    open = true;
    scene.Frame(1 / 60.f);
    EXPECT_TRUE(done);
    EXPECT_EQ(tests, 5);
}

TEST_F(RoutineTest, NestedRoutineRunsAtOnceAndResumesItsCallerWhenItEnds) {
    auto inner = [&]() -> Routine {
        log.push_back("inner 1");
        co_await Wait::Frame();
        log.push_back("inner 2");
    };
    auto outer = [&]() -> Routine {
        log.push_back("outer 1");
        // The inner routine's first step runs within this await. When it ends, the caller goes on
        // in the same frame, so "inner 2" and "outer 2" need only one frame between them.
        co_await inner();
        log.push_back("outer 2");
    };
    host->StartRoutine(outer());
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "inner 1"}));
    scene.Frame(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"outer 1", "inner 1", "inner 2", "outer 2"}));
}

TEST_F(RoutineTest, NestedRoutineThatNeverSuspendsContinuesInline) {
    auto inner = [&]() -> Routine {
        log.push_back("inner");
        co_return;
    };
    auto outer = [&]() -> Routine {
        co_await inner();
        log.push_back("after");
    };
    host->StartRoutine(outer());
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "after"}));
}

TEST_F(RoutineTest, StoppingTheHostStopsItsRoutinesForGood) {
    // Table of ways to stop a host; in each the routine must never resume and free its frame.
    enum class How { Disable, Deactivate, Destroy, StopHandle };
    for (How how : {How::Disable, How::Deactivate, How::Destroy, How::StopHandle}) {
        Scene s;
        Node* n = s.canvas()->AddChild("h");
        Host* h = n->AddComponent<Host>();
        int resumed = 0;
        auto r = [&]() -> Routine {
            // Lives in the coroutine frame, so the count drops only when that frame is freed. The
            // endless loop never gets there by itself.
            FrameCounter fc;
            for (;;) {
                co_await Wait::Frame();
                ++resumed;
            }
        };
        RoutineHandle handle = h->StartRoutine(r());
        EXPECT_EQ(FrameCounter::live, 1);
        s.Frame(1 / 60.f);
        EXPECT_EQ(resumed, 1);
        switch (how) {
            case How::Disable:
                h->SetEnabled(false);
                break;
            case How::Deactivate:
                n->SetActive(false);
                break;
            case How::Destroy:
                n->Destroy();
                break;
            case How::StopHandle:
                handle.Stop();
                break;
        }
        // Also completes the deferred destruction. In the Destroy case n and h dangle afterwards,
        // so only the handle and the counters are checked.
        s.Frames(3);
        EXPECT_EQ(resumed, 1) << static_cast<int>(how);
        EXPECT_EQ(FrameCounter::live, 0) << static_cast<int>(how);
        EXPECT_FALSE(handle.IsRunning());
    }
}

TEST_F(RoutineTest, ARoutineCanDestroyItsOwnHostMidStep) {
    Node* n = scene.canvas()->AddChild("self");
    Host* h = n->AddComponent<Host>();
    bool after = false;
    auto r = [&]() -> Routine {
        FrameCounter fc;
        co_await Wait::Frame();
        // The routine is running here, so its frame can't be freed yet. It goes on to the next
        // co_await, suspends there and is never resumed.
        h->SetEnabled(false);  // stops this very routine while it runs
        co_await Wait::Frame();
        after = true;
    };
    h->StartRoutine(r());
    scene.Frames(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(FrameCounter::live, 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveOrDestroyedHostWarnsAndDoesNothing) {
    Node* n = scene.canvas()->AddChild("gone");
    Host* h = n->AddComponent<Host>();
    n->SetActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    RoutineHandle handle = h->StartRoutine(r());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(rlog().Texts(LogLevel::Warning).size(), 1u);
    // Shown again first, so the second warning comes from the destruction and not from the node
    // being hidden. No frame runs after Destroy, so h can still be used.
    n->SetActive(true);
    n->Destroy();
    h->StartRoutine(r());
    EXPECT_FALSE(ran);
    EXPECT_EQ(rlog().Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(RoutineTest, AwaitingAStartedRoutineResumesWhenItEnds) {
    auto worker = [&]() -> Routine {
        co_await Wait::Frame();
        co_await Wait::Frame();
        log.push_back("worker done");
    };
    RoutineHandle w = host->StartRoutine(worker());
    auto waiter = [&]() -> Routine {
        // Waits on a routine that was started separately, through its handle. The worker needs two
        // frames, so one frame leaves the log empty.
        co_await w;
        log.push_back("waiter done");
    };
    host->StartRoutine(waiter());
    scene.Frames(1);
    EXPECT_TRUE(log.empty());
    scene.Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"worker done", "waiter done"}));
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithAnError) {
    auto r = [&]() -> Routine {
        FrameCounter fc;
        co_await Wait::Frame();
        throw std::runtime_error("boom");
    };
    RoutineHandle h = host->StartRoutine(r());
    scene.Frames(2);
    EXPECT_FALSE(h.IsRunning());
    // Not running and not done together mark a routine that ended by an exception. The exception
    // does not leave the frame call; its text goes to the log.
    EXPECT_FALSE(h.IsDone());
    EXPECT_EQ(FrameCounter::live, 0);
    EXPECT_TRUE(rlog().Contains("boom"));
}

TEST_F(RoutineTest, ManyRoutinesAreFreedWhenTheSceneEnds) {
    {
        Scene s;
        Host* h = s.canvas()->AddChild("h")->AddComponent<Host>();
        auto r = []() -> Routine {
            FrameCounter fc;
            // No frame ever runs, so all 100 routines are still suspended here when the scene goes
            // out of scope, and destroying the scene must free their frames.
            co_await Wait::Seconds(100);
        };
        for (int i = 0; i < 100; ++i)
            h->StartRoutine(r());
        EXPECT_EQ(FrameCounter::live, 100);
    }
    EXPECT_EQ(FrameCounter::live, 0);
}

}  // namespace
