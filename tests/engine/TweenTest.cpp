// TweenTest.cpp: tween timing, easing, loops, callbacks, kills, target liveness, sequences,
// awaiting from routines, shakes, typed text, paths and that finished tweens are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/UI.h"

using namespace engine;

namespace {

struct Host : Behaviour {
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// Counts live instances; captured by callbacks to show when a tween's state is freed.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

class TweenTest : public ::testing::Test {
  protected:
    Scene scene;
    Node* node = scene.canvas()->AddChild("n");
    Host* host = node->AddComponent<Host>();
    std::vector<std::string> events;
    RecordingLog& rlog() { return static_cast<RecordingLog&>(*scene.services().log); }
    float x() const { return node->anchoredPosition().x; }
};

constexpr float kDt = 1.0f / 60.0f;

TEST(EaseTest, ValuesAndExactEnds) {
    struct Case {
        Ease e;
        float at25, at50, at75;
    };
    for (Case c :
         {Case{Ease::Linear, 0.25f, 0.5f, 0.75f}, Case{Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
          Case{Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
          Case{Ease::InOutQuad, 0.125f, 0.5f, 0.875f}}) {
        EXPECT_FLOAT_EQ(Evaluate(c.e, 0.25f), c.at25) << static_cast<int>(c.e);
        EXPECT_FLOAT_EQ(Evaluate(c.e, 0.5f), c.at50) << static_cast<int>(c.e);
        EXPECT_FLOAT_EQ(Evaluate(c.e, 0.75f), c.at75) << static_cast<int>(c.e);
    }
    for (int e = 0; e <= static_cast<int>(Ease::InBack); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0), 0.0f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1), 1.0f) << e;
    }
}

TEST_F(TweenTest, DefaultEaseIsQuadraticOutAndEndsExactly) {
    node->SetLocalScale({1, 1, 1});
    TweenRef t = DOScale(node, 2.0f, 1.0f);
    EXPECT_EQ(t->ease(), Ease::OutQuad);
    const float expected[] = {1.4375f, 1.75f, 1.9375f, 2.0f};
    for (float e : expected) {
        scene.Frame(0.25f);
        EXPECT_FLOAT_EQ(node->localScale().x, e);
    }
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
    EXPECT_FALSE(t->IsActive());
    EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, MadeDuringAFrameStartsCountingOnTheNextAndEndsAtItsDuration) {
    TweenRef t;
    host->onUpdate = [&] {
        if (!t) t = DOAnchorPosX(node, 100, 0.3f)->SetEase(Ease::Linear);
    };
    scene.Frame(kDt);
    ASSERT_TRUE(t);
    EXPECT_EQ(x(), 0);  // not advanced in the frame that made it
    scene.Frames(17);
    EXPECT_TRUE(t->IsActive());
    EXPECT_NEAR(x(), 100 * 17 / 18.0f, 1e-3f);
    scene.Frame(kDt);  // 18 frames of 1/60 s: 0.3 s have passed
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(x(), 100);
}

TEST_F(TweenTest, DelayRunsOnceAndStartValuesAreReadWhenItEnds) {
    TweenRef t = DOAnchorPosX(node, 100, 0.5f)->SetEase(Ease::Linear)->SetDelay(0.5f)->OnStart([&] {
        events.push_back("start@" + std::to_string(x()));
    });
    scene.Frame(0.25f);
    node->SetAnchoredPosition({50, 0});  // moved during the delay: the tween starts from here
    scene.Frame(0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"start@50.000000"});
    EXPECT_EQ(x(), 50);
    scene.Frame(0.25f);
    EXPECT_FLOAT_EQ(x(), 75);
    scene.Frame(0.25f);
    EXPECT_EQ(x(), 100);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FLOAT_EQ(t->FullDuration(), 1.0f);
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    // Table: loop type, positions after each 0.075 s of a 0.15 s linear tween 0 -> 100, 2 loops.
    struct Case {
        LoopType type;
        std::vector<float> xs;
    };
    for (const Case& c :
         {Case{LoopType::Yoyo, {50, 100, 50, 0}}, Case{LoopType::Restart, {50, 0, 50, 100}}}) {
        node->SetAnchoredPosition({0, 0});
        int completes = 0, kills = 0;
        TweenRef t = DOAnchorPosX(node, 100, 0.15f)
                         ->SetEase(Ease::Linear)
                         ->SetLoops(2, c.type)
                         ->OnComplete([&] { ++completes; })
                         ->OnKill([&] { ++kills; });
        for (size_t i = 0; i < c.xs.size(); ++i) {
            scene.Frame(0.075f);
            EXPECT_NEAR(x(), c.xs[i], 1e-3f)
                << "yoyo " << (c.type == LoopType::Yoyo) << " step " << i;
        }
        EXPECT_FALSE(t->IsActive());
        EXPECT_EQ(completes, 1);
        EXPECT_EQ(kills, 1);
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilled) {
    TweenRef t = DOAnchorPosX(node, 100, 0.1f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
    scene.Frames(100);
    EXPECT_TRUE(t->IsActive());
    EXPECT_FLOAT_EQ(t->FullDuration(), 0.1f);
    t->Kill();
    EXPECT_FALSE(t->IsActive());
    EXPECT_FALSE(t->IsComplete());
}

TEST_F(TweenTest, IntTweenRoundsHalvesToEven) {
    std::vector<int> seen;
    int value = 0;
    To<int>([&] { return value; },
            [&](int v) {
                value = v;
                seen.push_back(v);
            },
            4, 1.0f)
        ->SetEase(Ease::Linear);
    for (int i = 0; i < 8; ++i)
        scene.Frame(0.125f);
    // 0.5, 1.5, 2.5 and 3.5 go to the even neighbour.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 2, 3, 4, 4}));
}

TEST_F(TweenTest, KillCompleteAndKillByTag) {
    int completes = 0, kills = 0;
    auto count = [&](TweenRef t) {
        return t->OnComplete([&] { ++completes; })->OnKill([&] { ++kills; });
    };
    Node* other = scene.canvas()->AddChild("other");
    TweenRef a = count(DOAnchorPosX(node, 100, 1)->SetId("GUIDE_TEXT"));
    TweenRef b = count(DOScale(node, 3.0f, 1)->SetId("GUIDE_TEXT"));
    TweenRef c = count(DOAnchorPosX(other, 100, 1));
    scene.Frames(30);
    const float ax = x();
    const Vec3 bs = node->localScale();
    EXPECT_EQ(scene.tweens().Kill("GUIDE_TEXT"), 2);
    EXPECT_EQ(scene.tweens().Kill("GUIDE_TEXT"), 0);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 2);
    scene.Frames(30);
    EXPECT_EQ(x(), ax);  // left where it was
    EXPECT_EQ(node->localScale(), bs);
    EXPECT_FALSE(c->IsActive());  // ran to its end untouched
    EXPECT_EQ(other->anchoredPosition().x, 100);
    EXPECT_EQ(completes, 1);

    // Kill(true) jumps to the end and completes; Kill(false) stays put.
    TweenRef d = count(DOAnchorPosX(node, -50, 1));
    scene.Frames(10);
    d->Kill(true);
    EXPECT_EQ(x(), -50);
    EXPECT_TRUE(d->IsComplete());
    EXPECT_EQ(completes, 2);
    TweenRef e = count(DOAnchorPosX(node, 200, 1)->SetDelay(0.5f));
    e->Kill(true);  // never started: still lands on its end
    EXPECT_EQ(x(), 200);
    EXPECT_EQ(completes, 3);
    EXPECT_EQ(kills, 5);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillTargetStopsOnlyThatTargetsTweens) {
    Node* other = scene.canvas()->AddChild("other");
    TweenRef a = DOAnchorPosX(node, 100, 1);
    TweenRef b = DOScale(node, 2.0f, 1);
    TweenRef c = DOScale(other, 2.0f, 1);
    EXPECT_EQ(scene.tweens().KillTarget(node), 2);
    EXPECT_FALSE(a->IsActive());
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(c->IsActive());
    EXPECT_EQ(scene.tweens().ActiveCount(), 1u);
}

TEST_F(TweenTest, DestroyedTargetIsDroppedWithoutTouchingItOrCallingBack) {
    Node* victim = scene.canvas()->AddChild("victim");
    Image* img = victim->AddComponent<Image>();
    int calls = 0;
    auto count = [&](TweenRef t) {
        return t->OnComplete([&] { ++calls; })->OnKill([&] { ++calls; })->OnUpdate([&] {
            ++calls;
        });
    };
    TweenRef move = count(DOAnchorPos(victim, {100, 100}, 1));
    TweenRef fade = count(DOFade(img, 0, 1));
    SequenceRef seq = Seq();
    seq->Append(count(DOScale(victim, 2.0f, 0.5f)))->Append(DOAnchorPosX(node, 100, 0.5f));
    scene.Frames(5);
    calls = 0;
    victim->Destroy();
    scene.Frame(kDt);  // deleted at the end of this frame
    scene.Frames(60);
    EXPECT_FALSE(move->IsActive());
    EXPECT_FALSE(fade->IsActive());
    EXPECT_EQ(calls, 3);  // only the updates of the frame in which it was destroyed
    // The sequence itself has no target: it runs on and still drives its other tween.
    EXPECT_FALSE(seq->IsActive());
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_EQ(x(), 100);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, NullOrDestroyedNodeGivesAnInertTweenAndAWarning) {
    TweenRef a = DOScale(static_cast<Node*>(nullptr), 2.0f, 1);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->IsActive());
    Node* gone = scene.canvas()->AddChild("gone");
    Node* child = gone->AddChild("child");
    gone->Destroy();
    TweenRef b = DOAnchorPosX(child, 10, 1)->SetEase(Ease::Linear)->OnComplete([] { FAIL(); });
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(rlog().Texts(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
    // In a sequence it keeps its place in the timeline.
    SequenceRef s = Seq();
    s->Append(b)->AppendCallback([&] { events.push_back("after"); });
    EXPECT_FLOAT_EQ(s->duration(), 1.0f);
    scene.Frames(61);
    EXPECT_EQ(events, std::vector<std::string>{"after"});
}

TEST_F(TweenTest, SequenceTimingWithAppendJoinIntervalAndCallbacks) {
    Node* other = scene.canvas()->AddChild("other");
    double t0 = scene.time().time;
    auto at = [&](const std::string& what) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s@%.2f", what.c_str(), scene.time().time - t0);
        events.push_back(buf);
    };
    SequenceRef s = Seq();
    s->Append(DOAnchorPosX(node, 100, 0.2f)->OnComplete([&] { at("a"); }))
        ->Join(DOAnchorPosX(other, 100, 0.2f)->OnComplete([&] { at("b"); }))
        ->AppendInterval(0.1f)
        ->AppendCallback([&] { at("cb"); })
        ->Append(DOScale(node, 2.0f, 0.2f)->OnStart([&] { at("c-start"); })->OnComplete([&] {
            at("c");
        }))
        ->InsertCallback(0.05f, [&] { at("early"); })
        ->OnComplete([&] { at("seq"); });
    EXPECT_FLOAT_EQ(s->duration(), 0.5f);
    EXPECT_EQ(scene.tweens().ActiveCount(), 1u);  // the nested tweens belong to the sequence
    for (int i = 0; i < 12; ++i)
        scene.Frame(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"early@0.05", "a@0.20", "b@0.20", "cb@0.30",
                                                "c-start@0.30", "c@0.50", "seq@0.50"}));
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(other->anchoredPosition().x, 100);
}

TEST_F(TweenTest, SequenceInsertPrependAndNestedDelay) {
    SequenceRef s = Seq();
    s->Append(DOAnchorPosX(node, 100, 0.2f)->SetEase(Ease::Linear)->SetDelay(0.1f))
        ->Insert(0, DOScale(node, 2.0f, 0.1f))
        ->PrependInterval(0.1f);
    EXPECT_FLOAT_EQ(s->duration(), 0.4f);
    for (int i = 0; i < 4; ++i)
        scene.Frame(0.05f);  // 0.2 s: interval, then the scale only
    EXPECT_NEAR(x(), 0, 1e-3f);
    EXPECT_EQ(node->localScale().x, 2);
    scene.Frame(0.05f);
    scene.Frame(0.05f);  // 0.3 s: the move is half way
    EXPECT_NEAR(x(), 50, 1e-3f);
    scene.Frames(20);
    EXPECT_EQ(x(), 100);
    EXPECT_FALSE(s->IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayTweensAndCallbacks) {
    int calls = 0;
    SequenceRef s = Seq();
    s->Append(DOAnchorPosX(node, 100, 0.1f)->SetEase(Ease::Linear))
        ->AppendCallback([&] { ++calls; })
        ->Append(DOAnchorPosX(node, 200, 0.1f)->SetEase(Ease::Linear))
        ->SetLoops(2);
    scene.Frame(0.05f);
    EXPECT_NEAR(x(), 50, 1e-3f);
    scene.Frame(0.1f);
    scene.Frame(0.1f);  // 0.25: second loop, first tween half way from its start again
    EXPECT_NEAR(x(), 50, 1e-3f);
    EXPECT_EQ(calls, 1);
    scene.Frames(20);
    EXPECT_EQ(x(), 200);
    EXPECT_EQ(calls, 2);

    // A yoyo pair goes there and back.
    node->SetAnchoredPosition({0, 0});
    SequenceRef y = Seq();
    y->Append(DOAnchorPosX(node, 100, 0.2f)->SetEase(Ease::Linear))->SetLoops(2, LoopType::Yoyo);
    scene.Frame(0.2f);
    EXPECT_EQ(x(), 100);
    scene.Frame(0.1f);
    EXPECT_NEAR(x(), 50, 1e-3f);
    scene.Frame(0.1f);
    EXPECT_EQ(x(), 0);
    EXPECT_TRUE(y->IsComplete());
}

TEST_F(TweenTest, SequenceKillCompleteRunsRemainingCallbacksOnce) {
    int calls = 0;
    SequenceRef s = Seq();
    s->Append(DOAnchorPosX(node, 100, 0.5f))
        ->AppendCallback([&] { ++calls; })
        ->Append(DOScale(node, 2.0f, 0.5f));
    scene.Frames(3);
    s->Kill(true);
    EXPECT_EQ(x(), 100);
    EXPECT_EQ(node->localScale().x, 2);
    EXPECT_EQ(calls, 1);
    scene.Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, TweensMadeOrKilledWhileSteppingAreHandled) {
    TweenRef second;
    TweenRef victim = DOScale(node, 5.0f, 1);
    DOAnchorPosX(node, 10, 0.1f)->OnComplete([&] {
        second = DOAnchorPosX(node, 20, 0.1f)->SetEase(Ease::Linear);
        victim->Kill();
    });
    scene.Frames(6);  // 0.1 s: the first completes, makes the second and kills the victim
    ASSERT_TRUE(second);
    EXPECT_EQ(x(), 10);
    EXPECT_FALSE(victim->IsActive());
    scene.Frame(0.05f);  // the second was made during the step: it advances from the next one
    EXPECT_NEAR(x(), 15, 1e-3f);
    scene.Frame(0.05f);
    EXPECT_EQ(x(), 20);
}

TEST_F(TweenTest, RoutineAwaitingATweenResumesWhenItCompletesOrIsKilled) {
    uint64_t resumedAt = 0;
    TweenRef t;
    auto r = [&]() -> Routine {
        t = DOScale(node, 2.0f, 0.3f);
        co_await t;
        resumedAt = scene.time().frameCount;
        TweenRef k = DOScale(node, 3.0f, 10);
        DelayedCall(0.1f, [k] { k->Kill(); });
        co_await k;
        events.push_back("after kill");
        TweenRef inert = DOScale(static_cast<Node*>(nullptr), 1.0f, 1);
        co_await inert;  // already ended: no wait at all
        events.push_back("after inert");
    };
    host->StartRoutine(r());
    scene.Frames(18);  // completes in step 4 of frame 18
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(resumedAt, 0u);
    scene.Frame(kDt);  // the routine sees it in step 3 of the next frame
    EXPECT_EQ(resumedAt, 19u);
    scene.Frames(8);
    EXPECT_EQ(events, (std::vector<std::string>{"after kill", "after inert"}));
}

TEST_F(TweenTest, VirtualAndDelayedCall) {
    std::vector<float> values;
    Virtual(10, 20, 0.5f, [&](float v) { values.push_back(v); })->SetEase(Ease::Linear);
    int called = 0;
    TweenRef d = DelayedCall(0.25f, [&] { ++called; });
    TweenRef cancelled = DelayedCall(0.25f, [&] { called += 100; });
    cancelled->Kill();
    scene.Frame(0.25f);
    EXPECT_EQ(called, 1);
    scene.Frame(0.25f);
    EXPECT_EQ(values, (std::vector<float>{15, 20}));
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, ShakesEndExactlyWhereTheyStarted) {
    node->SetAnchoredPosition({10, 20});
    node->SetLocalEulerAngles({0, 0, 30});
    node->SetLocalScale({3, 3, 3});
    const Vec3 pos = node->localPosition();
    const Quat rot = node->localRotation();
    const Vec3 scale = node->localScale();
    DOShakePosition(node, 0.5f, {20, 20, 0}, 10, 90, false, true);
    DOShakeRotation(node, 0.3f, {0, 0, 90}, 10, 90, true);
    DOShakeScale(node, 0.2f, {2, 2, 2}, 30, 120, true);
    float maxOffset = 0, maxTurn = 0, minDot = 0;
    Vec3 first{};
    for (int i = 0; i < 30; ++i) {
        scene.Frame(kDt);
        Vec3 off = node->localPosition() - pos;
        maxOffset = std::max(maxOffset, off.Length());
        maxTurn = std::max(maxTurn, std::fabs(node->localRotation().z - rot.z));
        if (first == Vec3{}) first = off;
        minDot = std::min(minDot, Vec3::Dot(first, off));
    }
    EXPECT_GT(maxOffset, 5.0f);
    EXPECT_LE(maxOffset, 20.0f * std::sqrt(2.0f) + 1e-3f);
    EXPECT_GT(maxTurn, 0.01f);
    EXPECT_LT(minDot, 0.0f);  // it swings over to the other side
    EXPECT_EQ(node->localPosition(), pos);
    EXPECT_EQ(node->localRotation(), rot);
    EXPECT_EQ(node->localScale(), scale);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, ShakeDrawsFromTheSharedRandomGenerator) {
    auto run = [&](uint64_t seed) {
        scene.services().random->Seed(seed);
        node->SetAnchoredPosition({0, 0});
        DOShakePosition(node, 0.5f, {20, 20, 0});
        scene.Frames(3);
        Vec3 p = node->localPosition();
        scene.Frames(30);
        return p;
    };
    Vec3 a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(TweenTest, TypedTextReplacesFromTheLeftAndEndsOnTheNewText) {
    Label* label = node->AddComponent<Label>();
    label->text = "abcdef";
    TweenRef t = DOText(label, "你好吗", 0.5f)->SetEase(Ease::Linear);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        scene.Frame(0.1f);
        seen.push_back(label->text);
    }
    // round(p x 3) new code points, then the old text beyond that count.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"你bcdef", "你bcdef", "你好cdef", "你好cdef", "你好吗"}));
    EXPECT_FALSE(t->IsActive());
    // A longer new text over a shorter old one, with the default ease.
    label->text = "xy";
    DOText(label, "hello world", 0.3f);
    scene.Frames(19);
    EXPECT_EQ(label->text, "hello world");
}

TEST_F(TweenTest, PathPassesThroughItsThreePointsAtConstantSpeed) {
    const std::vector<Vec3> pts{{0, 0, 0}, {50, 100, -10}, {100, 0, 0}};
    DOLocalPath(node, pts, 1.0f, 10)->SetEase(Ease::Linear);
    float nearestMid = 1e9f;
    std::vector<float> steps;
    Vec3 prev = node->localPosition();
    for (int i = 0; i < 500; ++i) {
        scene.Frame(1.0f / 500);
        Vec3 p = node->localPosition();
        nearestMid = std::min(nearestMid, (p - pts[1]).Length());
        steps.push_back((p - prev).Length());
        prev = p;
    }
    EXPECT_LT(nearestMid, 0.5f);
    EXPECT_EQ(node->localPosition(), pts[2]);
    const auto [mn, mx] = std::minmax_element(steps.begin() + 1, steps.end());
    EXPECT_NEAR(*mn, *mx, *mx * 0.05f);  // constant speed along the samples
}

TEST_F(TweenTest, LocalRotateTakesTheShortWayRound) {
    node->SetLocalEulerAngles({0, 0, 350});
    DOLocalRotate(node, {0, 0, 10}, 0.2f)->SetEase(Ease::Linear);
    scene.Frame(0.1f);
    float z = node->localEulerAngles().z;
    EXPECT_TRUE(z < 0.01f || z > 359.99f) << z;
    scene.Frame(0.1f);
    EXPECT_NEAR(node->localEulerAngles().z, 10, 1e-3f);
}

TEST_F(TweenTest, FinishedTweensAreFreed) {
    {
        Counted c;
        std::weak_ptr<Tween> plain = DOScale(node, 2.0f, 0.1f)->OnComplete([c] {});
        SequenceRef s = Seq();
        // A callback holding its own sequence would keep it alive for ever if never released.
        s->Append(DOAnchorPosX(node, 5, 0.1f)->OnKill([c] {}))->OnComplete([c, s] {});
        std::weak_ptr<Tween> seq = s;
        s.reset();
        TweenRef killed = DOAnchorPosY(node, 5, 10)->OnUpdate([c] {});
        EXPECT_EQ(Counted::live, 5);
        killed->Kill();
        killed.reset();
        scene.Frames(10);
        EXPECT_TRUE(plain.expired());
        EXPECT_TRUE(seq.expired());
    }
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

}  // namespace
