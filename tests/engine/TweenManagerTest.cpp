// TweenManagerTest.cpp: the manager: kill by tag and by target, and tweens made or killed while it
// steps.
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

class TweenManagerTest : public TweenTest {};

TEST_F(TweenManagerTest, KillCompleteAndKillByTag) {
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

TEST_F(TweenManagerTest, KillTargetStopsOnlyThatTargetsTweens) {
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

// Tweens are found by their target: one given another target moves with it, kills run in the
// order the tweens were made, and finished tweens leave the target's list.
TEST_F(TweenManagerTest, KillTargetFollowsTargetsSetLaterAndKeepsTheOrderOfMaking) {
    Node* other = scene.canvas()->AddChild("other");
    std::vector<std::string> order;
    TweenRef moved = DOScale(other, 2.0f, 1)->OnKill([&] { order.push_back("moved"); });
    TweenRef first = DOAnchorPosX(node, 100, 1)->OnKill([&] { order.push_back("first"); });
    moved->SetTarget(node);
    SequenceRef seq = Seq();
    seq->AppendInterval(1);
    seq->OnKill([&] { order.push_back("sequence"); });
    seq->SetTarget(node);
    TweenRef done = DOAnchorPosY(node, 5, 0.05f);
    scene.Frames(5);
    EXPECT_FALSE(done->IsActive());
    EXPECT_EQ(scene.tweens().KillTarget(other), 0);
    EXPECT_EQ(scene.tweens().KillTarget(node), 3);
    EXPECT_EQ(order, (std::vector<std::string>{"moved", "first", "sequence"}));
    EXPECT_EQ(scene.tweens().KillTarget(node), 0);
}

// A tween made late and caught up by n frames runs on exactly as one made n frames earlier.
TEST_F(TweenManagerTest, ACaughtUpTweenRunsOnAsOneMadeEarlier) {
    Node* other = scene.canvas()->AddChild("other");
    DOScale(node, 3.0f, 0.3f)->SetDelay(0.1f);
    scene.Frames(12);
    DOScale(other, 3.0f, 0.3f)->SetDelay(0.1f);
    scene.tweens().CatchUp(other, 12, kDt);
    EXPECT_EQ(other->localScale(), node->localScale());
    for (int i = 0; i < 20; ++i) {
        scene.Frame(kDt);
        EXPECT_EQ(other->localScale(), node->localScale()) << "frame " << i;
    }
}

TEST_F(TweenManagerTest, TweensMadeOrKilledWhileSteppingAreHandled) {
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

}  // namespace
