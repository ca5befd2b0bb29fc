// TweenEffectsTest.cpp: shakes, typed text, the curved path and the short-way rotation.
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

// Runs the effect tweens frame by frame and checks the path between the ends as well as the final
// value. The shakes are sampled for size, swing and exact return, the text for each intermediate
// string, the path for its spacing and the rotation for its direction. Linear ease is set wherever
// a halfway value or an even step is expected.
class TweenEffectsTest : public TweenTest {};

TEST_F(TweenEffectsTest, ShakesEndExactlyWhereTheyStarted) {
    // Starting values away from zero and identity, so a shake that ended on a default instead of
    // its start would fail.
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
    // 30 frames cover 0.5 s, the longest of the three shakes; the shorter two end earlier and must
    // hold their start values.
    for (int i = 0; i < 30; ++i) {
        scene.Frame(kDt);
        Vec3 off = node->localPosition() - pos;
        maxOffset = std::max(maxOffset, off.Length());
        maxTurn = std::max(maxTurn, std::fabs(node->localRotation().z - rot.z));
        // Keeps the first non-zero offset as the reference direction; a later negative dot product
        // with it means the node is on the opposite side.
        if (first == Vec3{}) first = off;
        minDot = std::min(minDot, Vec3::Dot(first, off));
    }
    EXPECT_GT(maxOffset, 5.0f);
    // Strength 20 on both x and y allows at most the diagonal, about 28.3.
    EXPECT_LE(maxOffset, 20.0f * std::sqrt(2.0f) + 1e-3f);
    EXPECT_GT(maxTurn, 0.01f);
    EXPECT_LT(minDot, 0.0f);  // it swings over to the other side
    EXPECT_EQ(node->localPosition(), pos);
    EXPECT_EQ(node->localRotation(), rot);
    EXPECT_EQ(node->localScale(), scale);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
}

TEST_F(TweenEffectsTest, ShakeDrawsFromTheSharedRandomGenerator) {
    auto run = [&](uint64_t seed) {
        scene.services().random->Seed(seed);
        node->SetAnchoredPosition({0, 0});
        DOShakePosition(node, 0.5f, {20, 20, 0});
        scene.Frames(3);
        Vec3 p = node->localPosition();
        // Lets the 0.5 s shake finish before the next run, so two shakes don't overlap on the
        // node.
        scene.Frames(30);
        return p;
    };
    Vec3 a = run(7), b = run(7), c = run(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(TweenEffectsTest, TypedTextReplacesFromTheLeftAndEndsOnTheNewText) {
    Label* label = node->AddComponent<Label>();
    label->text = "abcdef";
    TweenRef t = DOText(label, "你好吗", 0.5f)->SetEase(Ease::Linear);
    std::vector<std::string> seen;
    // With p at 0.2, 0.4, 0.6, 0.8 and 1, p x 3 is 0.6, 1.2, 1.8, 2.4 and 3, which rounds to 1, 1,
    // 2, 2 and 3. At the end the leftover "def" is dropped too.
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

TEST_F(TweenEffectsTest, PathPassesThroughItsThreePointsAtConstantSpeed) {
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
    // The straight legs alone add up to about 224, so samples lie roughly 0.45 or more apart and
    // one can't be expected to hit the middle point exactly.
    EXPECT_LT(nearestMid, 0.5f);
    EXPECT_EQ(node->localPosition(), pts[2]);
    const auto [mn, mx] = std::minmax_element(steps.begin() + 1, steps.end());
    EXPECT_NEAR(*mn, *mx, *mx * 0.05f);  // constant speed along the samples
}

TEST_F(TweenEffectsTest, LocalRotateTakesTheShortWayRound) {
    // From 350 to 10 is 20 degrees forward through 0, so half way is 0; the long way round would
    // be at 180.
    node->SetLocalEulerAngles({0, 0, 350});
    DOLocalRotate(node, {0, 0, 10}, 0.2f)->SetEase(Ease::Linear);
    scene.Frame(0.1f);
    float z = node->localEulerAngles().z;
    // Rounding can leave the angle just either side of 0, and the lower side reads as nearly 360.
    EXPECT_TRUE(z < 0.01f || z > 359.99f) << z;
    scene.Frame(0.1f);
    EXPECT_NEAR(node->localEulerAngles().z, 10, 1e-3f);
}

}  // namespace
