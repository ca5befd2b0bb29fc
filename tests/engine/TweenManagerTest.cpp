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
