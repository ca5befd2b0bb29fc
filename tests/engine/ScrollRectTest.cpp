// ScrollRectTest.cpp: drag events through the input system, and the scroll view: dragging held
// at both ends, taps that stay taps, coasting, the wheel, tweens giving way and value reports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Tween.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;
using engine::test::Box;
using engine::test::ImageBox;

namespace {

// Records drag and press events as "<event>" with the drag delta's y for drags.
struct DragProbe : Component,
                   IPointerUpHandler,
                   IPointerClickHandler,
                   IInitializePotentialDragHandler,
                   IBeginDragHandler,
                   IDragHandler,
                   IEndDragHandler,
                   IScrollHandler {
    explicit DragProbe(std::vector<std::string>* log) : log_(log) {}
    void OnPointerUp(const PointerEventData& e) override {
        log_->push_back(e.dragging ? "up(dragged)" : "up");
    }
    void OnPointerClick(const PointerEventData&) override { log_->push_back("click"); }
    void OnInitializePotentialDrag(const PointerEventData&) override { log_->push_back("init"); }
    void OnBeginDrag(const PointerEventData&) override { log_->push_back("begin"); }
    void OnDrag(const PointerEventData& e) override {
        log_->push_back("drag " + std::to_string(static_cast<int>(e.delta.y)));
    }
    void OnEndDrag(const PointerEventData&) override { log_->push_back("end"); }
    void OnScroll(const PointerEventData& e) override {
        log_->push_back("scroll " + std::to_string(static_cast<int>(e.scrollDelta.y)));
    }
    std::vector<std::string>* log_;
};

// Hears only up and click: a press target that leaves the drag to its ancestors.
struct TapProbe : Component, IPointerUpHandler, IPointerClickHandler {
    explicit TapProbe(std::vector<std::string>* log) : log_(log) {}
    void OnPointerUp(const PointerEventData& e) override {
        log_->push_back(e.dragging ? "up(dragged)" : "up");
    }
    void OnPointerClick(const PointerEventData&) override { log_->push_back("click"); }
    std::vector<std::string>* log_;
};

using V = std::vector<std::string>;

TEST(DragEvents, GoToTheFirstDragHandlerUpwardsWithDeltas) {
    Scene scene;
    V parentLog;
    V childLog;
    Node* parent = ImageBox(scene.canvas(), "parent", {0, 0}, {600, 600})->node();
    parent->AddComponent<DragProbe>(&parentLog);
    // The child keeps the press, the parent takes the drag.
    Image* child = ImageBox(parent, "child", {100, 100}, {100, 100});
    child->node()->AddComponent<TapProbe>(&childLog);
    InputSystem& in = scene.input();
    in.dragThreshold = 20;

    in.PointerDown({150, 150});
    in.PointerMove({150, 140});  // under the threshold: no drag yet
    in.PointerMove({150, 120});  // 30 from the press
    in.PointerMove({150, 100});
    in.PointerUp({150, 100});
    scene.Frame(1.0f / 60);
    EXPECT_EQ(parentLog, (V{"init", "begin", "drag -20", "drag -20", "end"}));
    EXPECT_EQ(childLog, (V{"up(dragged)"}));  // a drag never clicks

    parentLog.clear();
    in.PointerDown({150, 150});
    in.PointerMove({155, 145});
    in.PointerUp({150, 150});
    scene.Frame(1.0f / 60);
    EXPECT_EQ(parentLog, (V{"init"}));
    EXPECT_EQ(childLog, (V{"up(dragged)", "up", "click"}));

    // A far release without moves still begins and ends the drag, after the up.
    parentLog.clear();
    childLog.clear();
    child->node()->SetActive(false);
    in.PointerDown({150, 150});
    in.PointerUp({150, 250});
    scene.Frame(1.0f / 60);
    EXPECT_EQ(parentLog, (V{"init", "begin", "drag 100", "up(dragged)", "end"}));

    parentLog.clear();
    in.Scroll({150, 150}, 2);
    in.Scroll({900, 900}, 1);  // over nothing
    scene.Frame(1.0f / 60);
    EXPECT_EQ(parentLog, (V{"scroll 2"}));
}

TEST(DragEvents, TargetDestroyedMidDragIsLeftAlone) {
    Scene scene;
    V log;
    Image* img = ImageBox(scene.canvas(), "img", {0, 0}, {500, 500});
    img->node()->AddComponent<DragProbe>(&log);
    InputSystem& in = scene.input();
    in.PointerDown({100, 100});
    in.PointerMove({100, 200});
    scene.Frame(1.0f / 60);
    img->node()->Destroy();
    scene.Frame(1.0f / 60);
    in.PointerMove({100, 300});
    in.PointerUp({100, 300});
    scene.Frame(1.0f / 60);
    EXPECT_EQ(log, (V{"init", "begin", "drag 100"}));
}

// A 400 x 400 viewport at (100,100)-(500,500), content 400 x 1000 centred on it: the content's
// y may go from -300 (its top at the viewport's top) to +300 (its bottom at the bottom).
class ScrollRectTest : public engine::test::UiTest {
  protected:
    void SetUp() override {
        viewport = Box(canvas, "viewport", {100, 100}, {400, 400});
        viewport->SetPivot({0.5f, 0.5f});
        viewport->SetAnchoredPosition({300, 300});
        viewport->AddComponent<RectMask>();
        viewport->AddComponent<Image>()->color = Color(1, 1, 1, 0);
        content = viewport->AddChild("content");
        content->SetSizeDelta({400, 1000});
        scroll = viewport->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->onValueChanged = [this](Vec2 v) { reports.push_back(v); };
        // A tap target in the content, its centre at the viewport's centre when y is 0.
        Node* cellNode = content->AddChild("cell");
        cellNode->AddComponent<Image>();
        cellNode->AddComponent<TapProbe>(&cellLog);
        scene.input().dragThreshold = 20;
        scene.Frame(kDt);
    }
    float Y() const { return content->localPosition().y; }
    void SetY(float y) { content->SetLocalPosition({0, y, 0}); }
    // Presses at `from`, then moves by `step` each frame for `frames` frames, then releases.
    void Drag(Vec2 from, Vec2 step, int frames) {
        scene.input().PointerDown(from);
        scene.Frame(kDt);
        Vec2 p = from;
        for (int i = 0; i < frames; ++i) {
            p += step;
            scene.input().PointerMove(p);
            scene.Frame(kDt);
        }
        scene.input().PointerUp(p);
        scene.Frame(kDt);
    }
    // Frames until the content stops coasting; the count, or -1 when it never did.
    int FramesToRest(int limit = 1200) {
        for (int i = 0; i < limit; ++i) {
            if (scroll->velocity() == Vec2{}) return i;
            scene.Frame(kDt);
        }
        return -1;
    }

    Node* viewport = nullptr;
    Node* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<Vec2> reports;
    V cellLog;
};

TEST_F(ScrollRectTest, DraggingFollowsThePointerPastTheThresholdAndHoldsAtBothEnds) {
    scroll->inertia = false;
    // 10 frames of 10 units: the first two only reach the threshold, the rest move the content.
    Drag({300, 300}, {0, 10}, 10);
    EXPECT_FLOAT_EQ(Y(), 80);
    EXPECT_EQ(cellLog, (V{"up(dragged)"}));  // the press target hears a dragged up, no click

    Drag({300, 300}, {0, 50}, 20);  // far past the bottom end
    EXPECT_FLOAT_EQ(Y(), 300);
    Drag({300, 450}, {0, -50}, 40);  // far past the top end
    EXPECT_FLOAT_EQ(Y(), -300);

    // Turning back at an end moves the content at once: no slack to take up first.
    scene.input().PointerDown({300, 200});
    scene.Frame(kDt);
    for (Vec2 p : {Vec2{300, 150}, Vec2{300, 50}, Vec2{300, 80}}) {
        scene.input().PointerMove(p);
        scene.Frame(kDt);
    }
    EXPECT_FLOAT_EQ(Y(), -270);
    scene.input().PointerUp({300, 80});
    scene.Frame(kDt);
}

TEST_F(ScrollRectTest, ShortDragIsATapAndLeavesTheContent) {
    Drag({300, 300}, {0, 6}, 3);  // 18 units: under the threshold
    EXPECT_FLOAT_EQ(Y(), 0);
    EXPECT_EQ(cellLog, (V{"up", "click"}));
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(ScrollRectTest, ContentThatFitsStaysWhereItsOwnerPutIt) {
    content->SetSizeDelta({400, 300});
    SetY(37);
    Drag({300, 300}, {0, 30}, 10);
    scene.input().Scroll({300, 300}, 3);
    scene.Frames(30);
    EXPECT_FLOAT_EQ(Y(), 37);
    EXPECT_EQ(reports.size(), 1u);  // only the owner's move was reported
}

TEST_F(ScrollRectTest, OutOfRangeContentIsNotSnappedBack) {
    // The owner left the content past the bottom end (its viewport is still growing, say).
    SetY(350);
    scroll->inertia = false;
    Drag({300, 300}, {0, 10}, 5);  // further out: held where it is
    EXPECT_FLOAT_EQ(Y(), 350);
    Drag({300, 300}, {0, -10}, 10);  // back in: follows
    EXPECT_FLOAT_EQ(Y(), 270);
}

TEST_F(ScrollRectTest, ContentCoastsAfterReleaseSlowsAndStops) {
    SetY(-250);
    Drag({300, 200}, {0, 15}, 8);
    const float released = Y();
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 300);
    EXPECT_FLOAT_EQ(scroll->velocity().x, 0);  // horizontal scrolling is off

    scene.Frames(10);
    const float tenFrames = Y() - released;
    EXPECT_GT(tenFrames, 0);
    EXPECT_LT(scroll->velocity().y, speed);
    const int rest = FramesToRest();
    ASSERT_GE(rest, 0);
    const float resting = Y();
    EXPECT_GT(resting - released, tenFrames);  // it went on after those ten frames
    EXPECT_LE(resting, 300);
    scene.Frames(30);
    EXPECT_FLOAT_EQ(Y(), resting);

    // Coasting into an end stops there.
    SetY(0);
    Drag({300, 110}, {0, 40}, 4);
    ASSERT_LT(Y(), 300);
    EXPECT_GE(FramesToRest(), 0);
    EXPECT_FLOAT_EQ(Y(), 300);

    // A finger laid on the coasting content stops it, and the touch is still a tap.
    Drag({300, 450}, {0, -40}, 6);
    ASSERT_NE(scroll->velocity(), Vec2{});
    scene.input().PointerDown({300, 300});
    scene.Frame(kDt);
    EXPECT_EQ(scroll->velocity(), Vec2{});
    const float touched = Y();
    scene.Frames(5);
    EXPECT_FLOAT_EQ(Y(), touched);
    scene.input().PointerUp({300, 300});
    scene.Frame(kDt);
}

TEST_F(ScrollRectTest, HoldingStillBeforeReleaseLeavesNoCoasting) {
    scene.input().PointerDown({300, 200});
    scene.Frame(kDt);
    for (int i = 1; i <= 8; ++i) {
        scene.input().PointerMove({300, 200 + 15.0f * i});
        scene.Frame(kDt);
    }
    scene.Frames(60);  // held still for a second
    scene.input().PointerUp({300, 320});
    scene.Frame(kDt);
    EXPECT_LT(std::fabs(scroll->velocity().y), 5);
}

TEST_F(ScrollRectTest, WheelStepsTheContentWithinItsRange) {
    scroll->scrollSensitivity = 110;
    // Away from the user brings the top into view: the content goes down.
    scene.input().Scroll({300, 300}, 1);
    scene.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(), -110);
    scene.input().Scroll({300, 300}, -2);
    scene.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(), 110);
    scene.input().Scroll({300, 300}, 5);
    scene.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(), -300);
    scene.input().Scroll({700, 700}, -1);  // outside the viewport
    scene.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(), -300);
    scroll->SetEnabled(false);
    scene.input().Scroll({300, 300}, -1);
    scene.Frame(kDt);
    EXPECT_FLOAT_EQ(Y(), -300);
}

TEST_F(ScrollRectTest, ScrollingKillsTweensOfTheContent) {
    // The owner's long scroll to the bottom gives way to the finger and does not come back.
    bool completed = false;
    DOLocalMoveY(content, 300, 1.3f)->OnComplete([&] { completed = true; });
    TweenRef other = DOScale(viewport, 1.0f, 1.3f);  // not the content's: left running
    scene.Frames(10);
    ASSERT_GT(Y(), 0);
    scroll->inertia = false;
    Drag({300, 450}, {0, -40}, 12);
    EXPECT_FLOAT_EQ(Y(), -300);
    scene.AdvanceSeconds(2);
    EXPECT_FLOAT_EQ(Y(), -300);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(other->IsComplete());

    DOLocalMoveY(content, 300, 1.3f);
    scene.Frames(5);
    scene.input().Scroll({300, 300}, 1);
    scene.Frame(kDt);
    const float afterWheel = Y();
    scene.AdvanceSeconds(2);
    EXPECT_FLOAT_EQ(Y(), afterWheel);
}

TEST_F(ScrollRectTest, OwnerPlacingTheContentStopsCoasting) {
    Drag({300, 200}, {0, 15}, 8);
    ASSERT_GT(scroll->velocity().y, 0);
    SetY(-100);
    scene.Frame(kDt);
    EXPECT_EQ(scroll->velocity(), Vec2{});
    scene.Frames(10);
    EXPECT_FLOAT_EQ(Y(), -100);
}

TEST_F(ScrollRectTest, ValueChangedReportsEveryMoveWithTheNormalizedPosition) {
    scroll->inertia = false;
    Drag({300, 300}, {0, 50}, 20);  // to the bottom end
    ASSERT_FALSE(reports.empty());
    EXPECT_FLOAT_EQ(reports.back().y, 0);  // the bottom
    const size_t afterDrag = reports.size();
    scene.Frames(10);
    EXPECT_EQ(reports.size(), afterDrag);  // no move, no report

    scene.input().Scroll({300, 300}, 3);
    scene.Frame(kDt);
    ASSERT_EQ(reports.size(), afterDrag + 1);
    EXPECT_FLOAT_EQ(reports.back().y, 0.5f);  // 300 - 3 x 100: the middle of -300..300

    // The owner's moves are reported too.
    DOLocalMoveY(content, -300, 0.2f);
    scene.AdvanceSeconds(0.5);
    EXPECT_GT(reports.size(), afterDrag + 2);
    EXPECT_EQ(reports.back(), (Vec2{0, 1}));  // the top; no horizontal range
}

TEST_F(ScrollRectTest, OnlyTheAxesTurnedOnScroll) {
    scroll->inertia = false;
    scroll->vertical = false;
    Drag({300, 300}, {0, 30}, 10);
    EXPECT_FLOAT_EQ(Y(), 0);

    content->SetSizeDelta({1000, 1000});
    scroll->horizontal = true;
    Drag({300, 300}, {-30, 30}, 10);  // begins at the first move
    EXPECT_FLOAT_EQ(content->localPosition().x, -270);
    EXPECT_FLOAT_EQ(Y(), 0);
}

}  // namespace
