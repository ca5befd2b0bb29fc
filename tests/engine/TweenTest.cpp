// TweenTest.cpp: the tween clock and value tweens: easing, timing, delays, loops, int rounding,
// target liveness, awaiting from routines, and that finished tweens are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/TweenTestSupport.h"
#include "engine/UI.h"

using namespace engine;
using namespace engine::testing;

namespace {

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
