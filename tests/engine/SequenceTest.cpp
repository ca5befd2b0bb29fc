// SequenceTest.cpp: sequences: append, join, insert, intervals and callbacks, loops, and a kill
// that completes.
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

// Builds sequences on the fixture's node and steps the scene by hand, so each check falls at a
// known point of the timeline. Tweens and callbacks are placed through the chained calls, then
// scene frames drive the sequence, and the results are read from the node, the events list or a
// counter. Most steps are 0.05 or 0.1 s, which puts the checks on the joints or halfway points of
// the nested tweens.
class SequenceTest : public TweenTest {};

TEST_F(SequenceTest, SequenceTimingWithAppendJoinIntervalAndCallbacks) {
    Node* other = scene.canvas()->AddChild("other");
    double t0 = scene.time().time;
    // Stamps each event with the time since t0; two decimals hide the rounding that summed frame
    // steps leave.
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
    // 0.2 for the joined pair, 0.1 interval and 0.2 scale; the joined tween and the inserted
    // callback add nothing.
    EXPECT_FLOAT_EQ(s->duration(), 0.5f);
    EXPECT_EQ(scene.tweens().ActiveCount(), 1u);  // the nested tweens belong to the sequence
    // 12 steps make 0.6 s, one tenth past the end, so a callback firing twice would show up in the
    // list.
    for (int i = 0; i < 12; ++i)
        scene.Frame(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"early@0.05", "a@0.20", "b@0.20", "cb@0.30",
                                                "c-start@0.30", "c@0.50", "seq@0.50"}));
    EXPECT_EQ(node->localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(other->anchoredPosition().x, 100);
}

TEST_F(SequenceTest, SequenceInsertPrependAndNestedDelay) {
    SequenceRef s = Seq();
    s->Append(DOAnchorPosX(node, 100, 0.2f)->SetEase(Ease::Linear)->SetDelay(0.1f))
        ->Insert(0, DOScale(node, 2.0f, 0.1f))
        ->PrependInterval(0.1f);
    // The move takes 0.1 delay plus 0.2, and the prepended 0.1 shifts everything: the scale runs
    // from 0.1 to 0.2 s, the move from 0.2 to 0.4 s.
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

TEST_F(SequenceTest, SequenceLoopsReplayTweensAndCallbacks) {
    int calls = 0;
    SequenceRef s = Seq();
    s->Append(DOAnchorPosX(node, 100, 0.1f)->SetEase(Ease::Linear))
        ->AppendCallback([&] { ++calls; })
        ->Append(DOAnchorPosX(node, 200, 0.1f)->SetEase(Ease::Linear))
        ->SetLoops(2);
    scene.Frame(0.05f);
    EXPECT_NEAR(x(), 50, 1e-3f);
    // 0.15 s: this step crosses 0.1 s, where the callback fires and the second tween takes over x,
    // so the replay has to put x back to its first start.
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
    // 0.1 s into the backward pass, so x is half way from 100 to 0.
    scene.Frame(0.1f);
    EXPECT_NEAR(x(), 50, 1e-3f);
    scene.Frame(0.1f);
    EXPECT_EQ(x(), 0);
    EXPECT_TRUE(y->IsComplete());
}

TEST_F(SequenceTest, SequenceKillCompleteRunsRemainingCallbacksOnce) {
    int calls = 0;
    SequenceRef s = Seq();
    s->Append(DOAnchorPosX(node, 100, 0.5f))
        ->AppendCallback([&] { ++calls; })
        ->Append(DOScale(node, 2.0f, 0.5f));
    // Still inside the first tween: the callback at 0.5 s and the scale after it have yet to run
    // when the kill comes.
    scene.Frames(3);
    s->Kill(true);
    EXPECT_EQ(x(), 100);
    EXPECT_EQ(node->localScale().x, 2);
    EXPECT_EQ(calls, 1);
    // Long enough to pass the callback's time again had the sequence stayed alive.
    scene.Frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
