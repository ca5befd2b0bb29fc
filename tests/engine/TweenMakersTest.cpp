// TweenMakersTest.cpp: the makers: an inert tween for a null or destroyed target, a free float and
// a delayed call.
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

// Checks what the makers hand back when there is no usable node, and the two that need no node at
// all. An inert tween must still accept chained setters and fill its time in a sequence, while its
// callbacks stay silent. Warnings are read from the recording log.
class TweenMakersTest : public TweenTest {};

TEST_F(TweenMakersTest, NullOrDestroyedNodeGivesAnInertTweenAndAWarning) {
    TweenRef a = DOScale(static_cast<Node*>(nullptr), 2.0f, 1);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->IsActive());
    Node* gone = scene.canvas()->AddChild("gone");
    Node* child = gone->AddChild("child");
    // Only the parent is destroyed, and no frame runs before the child is used, so the child must
    // count as destroyed through its parent.
    gone->Destroy();
    TweenRef b = DOAnchorPosX(child, 10, 1)->SetEase(Ease::Linear)->OnComplete([] { FAIL(); });
    EXPECT_FALSE(b->IsActive());
    EXPECT_EQ(rlog().Texts(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(scene.tweens().ActiveCount(), 0u);
    // In a sequence it keeps its place in the timeline.
    SequenceRef s = Seq();
    // The FAIL callback on b is still attached here, so the sequence must pass over b without
    // completing it.
    s->Append(b)->AppendCallback([&] { events.push_back("after"); });
    EXPECT_FLOAT_EQ(s->duration(), 1.0f);
    scene.Frames(61);
    EXPECT_EQ(events, std::vector<std::string>{"after"});
}

TEST_F(TweenMakersTest, VirtualAndDelayedCall) {
    std::vector<float> values;
    Virtual(10, 20, 0.5f, [&](float v) { values.push_back(v); })->SetEase(Ease::Linear);
    int called = 0;
    TweenRef d = DelayedCall(0.25f, [&] { ++called; });
    TweenRef cancelled = DelayedCall(0.25f, [&] { called += 100; });
    // Had the kill failed, called would be 101 after the next frame.
    cancelled->Kill();
    scene.Frame(0.25f);
    EXPECT_EQ(called, 1);
    scene.Frame(0.25f);
    // One value per frame: 15 at half time and 20 at the end, with no extra call for the starting
    // 10.
    EXPECT_EQ(values, (std::vector<float>{15, 20}));
    EXPECT_EQ(called, 1);
}

}  // namespace
