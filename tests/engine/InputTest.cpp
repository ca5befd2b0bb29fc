// InputTest.cpp: hit testing (topmost target, inactive nodes, masks, canvas groups), pointer
// down/up/click delivery with the drag threshold, buttons, and the selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;
using engine::test::Box;
using engine::test::ImageBox;

namespace {

// Records every pointer and selection event it receives as "<tag>:<event>".
struct Probe : Component,
               IPointerDownHandler,
               IPointerUpHandler,
               IPointerClickHandler,
               ISelectHandler,
               IDeselectHandler {
    // The log is only borrowed. Probes on different nodes share it, so it shows the order of
    // events across nodes.
    Probe(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void OnPointerDown(const PointerEventData&) override { Say("down"); }
    void OnPointerUp(const PointerEventData& e) override { Say(e.dragging ? "up(dragged)" : "up"); }
    void OnPointerClick(const PointerEventData&) override { Say("click"); }
    void OnSelect() override { Say("select"); }
    void OnDeselect() override { Say("deselect"); }
    void Say(const char* what) { log_->push_back(tag_ + ":" + what); }
    std::vector<std::string>* log_;
    std::string tag_;
};

class InputTest : public engine::test::UiTest {
  protected:
    using V = std::vector<std::string>;
    InputSystem& input() { return scene.input(); }
    // Queues a press and a release at one point, then runs the frame that delivers them, so
    // callers can check the effects at once.
    void Tap(Vec2 p) {
        input().PointerDown(p);
        input().PointerUp(p);
        scene.Frame(kDt);
    }
    V events;
};

TEST_F(InputTest, TopmostTargetIsTheLastDrawn) {
    // Positions are relative to the parent's lower-left corner: on both axes back covers 100 to
    // 400, backChild 150 to 250 and front 200 to 500. The points tested below leave these ranges
    // one image at a time.
    Image* back = ImageBox(canvas, "back", {100, 100}, {300, 300});
    Image* backChild = ImageBox(back->node(), "backChild", {50, 50}, {100, 100});
    Image* front = ImageBox(canvas, "front", {200, 200}, {300, 300});
    // (210,210) lies in all three: later siblings draw over earlier ones, children over parents.
    EXPECT_EQ(input().Raycast({210, 210}), front->node());
    EXPECT_EQ(input().RaycastAll({210, 210}),
              (std::vector<Node*>{front->node(), backChild->node(), back->node()}));
    EXPECT_EQ(input().Raycast({160, 160}), backChild->node());
    EXPECT_EQ(input().Raycast({110, 110}), back->node());
    EXPECT_EQ(input().Raycast({50, 50}), nullptr);
    // Labels are not raycast targets unless asked.
    Box(canvas, "label", {0, 0}, {1080, 1920})->AddComponent<Label>()->text = "x";
    EXPECT_EQ(input().Raycast({210, 210}), front->node());
}

TEST_F(InputTest, CellTurnedEdgeOnIsNotHitEvenOnItsLine) {
    Node* cell = canvas->AddChild("cell");  // 100 x 100 at (540,960)
    cell->AddComponent<Image>();
    // A turn of 60 degrees scales the width by cos 60 = 0.5, leaving 515 to 565, so x = 560 is
    // still inside.
    cell->SetLocalEulerAngles({0, 60, 0});
    EXPECT_EQ(input().Raycast({560, 960}), cell);  // narrowed to 50 wide, still there
    // At 90 degrees the width is zero and a screen point no longer maps to a single point of the
    // cell, so even its centre line must miss.
    cell->SetLocalEulerAngles({0, 90, 0});
    EXPECT_EQ(input().Raycast({540, 960}), nullptr);
    cell->SetLocalEulerAngles({0, 89.9f, 0});  // a sliver is still a target where it is
    EXPECT_EQ(input().Raycast({540, 960}), cell);
}

TEST_F(InputTest, HiddenMaskedAndNonBlockingTargetsAreSkipped) {
    struct Case {
        const char* name;
        void (*hide)(Node* top, Image* img);
    };
    const Case cases[] = {
        {"inactive node", [](Node* top, Image*) { top->SetActive(false); }},
        {"inactive ancestor", [](Node* top, Image*) { top->parent()->SetActive(false); }},
        {"not a raycast target", [](Node*, Image* img) { img->raycastTarget = false; }},
        {"disabled graphic", [](Node*, Image* img) { img->SetEnabled(false); }},
        {"destroyed this frame", [](Node* top, Image*) { top->Destroy(); }},
        {"group not blocking",
         [](Node* top, Image*) {
             top->parent()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         }},
        {"outside the mask",
         [](Node* top, Image*) {
             // The mask covers only the holder's lower-left corner, away from the point.
             Node* holder = top->parent();
             holder->AddComponent<RectMask>();
             // The holder shrinks to 0 to 10 on both axes. top still covers (150,150), so only the
             // mask can reject it.
             holder->SetSizeDelta({10, 10});
         }},
    };
    for (const Case& c : cases) {
        Scene s;  // a fresh tree for each case
        Image* under = ImageBox(s.canvas(), "under", {0, 0}, {500, 500});
        Node* holder = Box(s.canvas(), "holder", {0, 0}, {500, 500});
        Image* top = ImageBox(holder, "top", {100, 100}, {200, 200});
        // Confirms that top is hit before it is hidden; otherwise the check below could pass for a
        // reason unrelated to the case.
        ASSERT_EQ(s.input().Raycast({150, 150}), top->node()) << c.name;
        c.hide(top->node(), top);
        // No frame runs after the change, so it must count at once, even for a destroyed node. A
        // skipped target lets the ray reach what lies behind it.
        EXPECT_EQ(s.input().Raycast({150, 150}), under->node()) << c.name;
    }
}

TEST_F(InputTest, MaskClipsDescendantsButNotItself) {
    Node* mask = Box(canvas, "mask", {100, 100}, {100, 100});
    mask->AddComponent<RectMask>();
    mask->AddComponent<Image>();
    // The mask covers 100 to 200 and inner 150 to 350. (180,180) lies in both, (120,120) only in
    // the mask, and (250,250) only in the clipped part of inner.
    Image* inner = ImageBox(mask, "inner", {50, 50}, {200, 200});  // sticks out of the mask
    EXPECT_EQ(input().Raycast({180, 180}), inner->node());
    EXPECT_EQ(input().Raycast({120, 120}), mask);
    EXPECT_EQ(input().Raycast({250, 250}), nullptr);  // inner, but clipped away
}

// A locator that names some children, or cannot tell.
struct FixedLocator : ChildLocator {
    bool tells = true;
    std::vector<int> named;
    mutable std::vector<std::pair<float, float>> asked;
    bool ChildrenInBand(float yMin, float yMax, std::vector<int>& out) const override {
        asked.emplace_back(yMin, yMax);
        // Returning false leaves out untouched and means no answer. That differs from returning
        // true with nothing added, which says that no child is in the band.
        if (!tells) return false;
        out.insert(out.end(), named.begin(), named.end());
        return true;
    }
};

TEST_F(InputTest, ALocatorLimitsTheChildrenTestedAndCannotTellMeansAll) {
    Node* grid = Box(canvas, "grid", {100, 100}, {400, 400});
    Image* a = ImageBox(grid, "a", {0, 0}, {400, 400});
    Image* b = ImageBox(grid, "b", {0, 0}, {400, 400});  // over a
    FixedLocator locator;
    grid->SetChildLocator(&locator);
    locator.named = {0, 7};  // b left out; an index past the end is ignored
    EXPECT_EQ(input().RaycastAll({150, 250}), std::vector<Node*>{a->node()});
    // One raycast asks the locator once. Screen height 250 less the grid's bottom edge at 100
    // gives 150, and a point has no height, so both ends of the band are equal.
    ASSERT_EQ(locator.asked.size(), 1u);
    // Asked for the point's height in the grid's own space (its pivot at the bottom-left).
    EXPECT_FLOAT_EQ(locator.asked[0].first, 150);
    EXPECT_FLOAT_EQ(locator.asked[0].second, 150);
    EXPECT_EQ(input().RaycastAllEveryChild({150, 250}), (std::vector<Node*>{b->node(), a->node()}));
    locator.tells = false;
    EXPECT_EQ(input().Raycast({150, 250}), b->node());
    // The locator is a local that dies before the fixture's scene does, so the grid must let go of
    // it first.
    grid->SetChildLocator(nullptr);
}

TEST_F(InputTest, EventsWaitForTheFrameAndReachTheFirstHandlerUpwards) {
    Node* parent = Box(canvas, "parent", {0, 0}, {400, 400});
    parent->AddComponent<Probe>(&events, "parent");
    // child has an image but no handlers, so it takes the hit while its events go up to the
    // parent's probe.
    Image* child = ImageBox(parent, "child", {100, 100}, {100, 100});
    input().PointerDown({150, 150});
    input().PointerUp({150, 150});
    EXPECT_TRUE(events.empty());  // queued until frame step 1
    scene.Frame(kDt);
    EXPECT_EQ(events, (V{"parent:select", "parent:down", "parent:up", "parent:click"}));
    events.clear();
    // Now the child handles the events and they stop there. The parent logs only the loss of its
    // selection, before the child's select.
    child->node()->AddComponent<Probe>(&events, "child");
    Tap({150, 150});
    EXPECT_EQ(events,
              (V{"parent:deselect", "child:select", "child:down", "child:up", "child:click"}));
}

TEST_F(InputTest, MovingPastTheThresholdIsADragNotAClick) {
    Image* img = ImageBox(canvas, "img", {0, 0}, {500, 500});
    img->node()->AddComponent<Probe>(&events, "p");
    // Distance is measured from the press at (100,100). The wobble reaches about 11 units and
    // stays a click. A move to y = 125 is 25 away and starts a drag that coming back does not
    // undo. A release at y = 160 is 60 away and counts as a drag by itself.
    input().dragThreshold = 20;
    struct Case {
        const char* name;
        std::vector<Vec2> moves;
        Vec2 up;
        V expect;
    };
    const Case cases[] = {
        {"still", {}, {100, 100}, {"p:down", "p:up", "p:click"}},
        {"small wobble", {{110, 105}, {95, 100}}, {100, 100}, {"p:down", "p:up", "p:click"}},
        {"past and back", {{100, 125}, {100, 100}}, {100, 100}, {"p:down", "p:up(dragged)"}},
        {"far release without a move", {}, {100, 160}, {"p:down", "p:up(dragged)"}},
    };
    for (const Case& c : cases) {
        events.clear();
        input().PointerDown({100, 100});
        for (Vec2 m : c.moves)
            input().PointerMove(m);
        input().PointerUp(c.up);
        scene.Frame(kDt);
        // The node stays selected after the first case, so only that case logs a select. Dropping
        // it lets the cases list pointer events alone.
        events.erase(std::remove(events.begin(), events.end(), "p:select"), events.end());
        EXPECT_EQ(events, c.expect) << c.name;
    }
}

TEST_F(InputTest, ClickNeedsTheReleaseOverThePressedControl) {
    Image* a = ImageBox(canvas, "a", {0, 0}, {100, 100});
    Image* b = ImageBox(canvas, "b", {0, 110}, {100, 100});
    a->node()->AddComponent<Probe>(&events, "a");
    b->node()->AddComponent<Probe>(&events, "b");
    input().dragThreshold = 1000;  // not a drag: only the target differs
    input().PointerDown({50, 50});
    // The release is inside b, which spans y = 110 to 210. The up event still goes to a, where the
    // press began, and b hears nothing.
    input().PointerUp({50, 160});
    scene.Frame(kDt);
    EXPECT_EQ(events, (V{"a:select", "a:down", "a:up"}));
}

TEST_F(InputTest, ButtonClicksOnlyWhenInteractable) {
    Node* panel = Box(canvas, "panel", {0, 0}, {500, 500});
    Node* bn = Box(panel, "button", {100, 100}, {200, 100});
    bn->AddComponent<Image>();
    Button* button = bn->AddComponent<Button>();
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);

    // The three blocked taps have one cause each: the button's flag, its enabled state, then the
    // group on its parent. Each setting is restored before the next, so one block cannot cover for
    // another.
    button->interactable = false;
    Tap({150, 150});
    button->interactable = true;
    button->SetEnabled(false);
    Tap({150, 150});
    button->SetEnabled(true);
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);

    group->interactable = true;
    Tap({150, 150});
    EXPECT_EQ(clicks, 2);
}

TEST_F(InputTest, ButtonMayDestroyItselfFromItsClick) {
    Node* bn = Box(canvas, "button", {0, 0}, {100, 100});
    bn->AddComponent<Image>();
    Button* button = bn->AddComponent<Button>();
    Weak<Node> w(bn);
    button->onClick = [&] {
        // Destroy only marks the node and deletion comes at the end of the frame, so button is
        // still valid on the next line.
        bn->Destroy();
        button->onClick = nullptr;  // the running handler is a copy
    };
    Tap({50, 50});
    EXPECT_FALSE(w);
    Tap({50, 50});  // nothing there any more
}

TEST_F(InputTest, SelectionMovesAndClears) {
    Image* a = ImageBox(canvas, "a", {0, 0}, {100, 100});
    Image* b = ImageBox(canvas, "b", {200, 0}, {100, 100});
    Image* plain = ImageBox(canvas, "plain", {400, 0}, {100, 100});  // no handlers
    a->node()->AddComponent<Probe>(&events, "a");
    b->node()->AddComponent<Probe>(&events, "b");

    Tap({50, 50});
    EXPECT_EQ(input().selected(), a->node());
    Tap({50, 50});  // the same node again: no second select
    Tap({250, 50});
    EXPECT_EQ(input().selected(), b->node());
    Tap({450, 50});  // a node that cannot be selected takes the selection away
    EXPECT_EQ(input().selected(), nullptr);
    Tap({250, 50});
    Tap({900, 900});  // nothing at all
    EXPECT_EQ(input().selected(), nullptr);
    // SetSelected sends its events directly: no frame runs after these two calls, yet the final
    // list includes both.
    input().SetSelected(a->node());
    input().SetSelected(nullptr);
    EXPECT_EQ(input().selected(), nullptr);

    V sel;
    // "deselect" contains "select", so this one search keeps both kinds and drops down, up and
    // click.
    for (auto& e : events)
        if (e.find("select") != std::string::npos) sel.push_back(e);
    EXPECT_EQ(sel, (V{"a:select", "a:deselect", "b:select", "b:deselect", "b:select", "b:deselect",
                      "a:select", "a:deselect"}));
    (void)plain;
}

TEST_F(InputTest, HandlerDestroyingThePressedNodeEndsThePressSafely) {
    // The node is destroyed while its press is being delivered. The probe on the same node still
    // logs that down.
    struct Destroyer : Component, IPointerDownHandler {
        void OnPointerDown(const PointerEventData&) override { node()->Destroy(); }
    };
    Image* img = ImageBox(canvas, "img", {0, 0}, {100, 100});
    img->node()->AddComponent<Destroyer>();
    img->node()->AddComponent<Probe>(&events, "p");
    input().PointerDown({50, 50});
    scene.Frame(kDt);  // the node is deleted at the end of this frame
    // The pressed node no longer exists here, and the press has to be forgotten with it: no up,
    // click or deselect is logged.
    input().PointerUp({50, 50});
    scene.Frame(kDt);
    EXPECT_EQ(events, (V{"p:select", "p:down"}));
    EXPECT_EQ(input().selected(), nullptr);
}

}  // namespace
