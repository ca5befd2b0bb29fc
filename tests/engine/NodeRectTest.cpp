// NodeRectTest.cpp: a node's rectangle from anchors, pivot and size, screen-to-local conversion
// and back (none for an edge-on node, at any scale), and the world matrix with scale and a turn
// about the vertical axis.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;
using engine::test::Box;

namespace {

class NodeRectTest : public engine::test::UiTest {};

void ExpectNear(Vec3 got, Vec2 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(NodeRectTest, RectFromAnchorsPivotAndSize) {
    // The parent covers (100,100)-(500,300) on the canvas.
    Node* parent = Box(canvas, "parent", {100, 100}, {400, 200});
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchoredPos, sizeDelta;
        Rect rect;
        Vec2 worldBottomLeft, worldTopRight;
    };
    const Case cases[] = {
        {"centred point anchor",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 50},
         {-50, -25, 100, 50},
         {250, 175},
         {350, 225}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {-190, -80, 380, 160},
         {110, 120},
         {490, 280}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {50, 30},
         {-50, -30, 50, 30},
         {440, 260},
         {490, 290}},
        {"top strip",
         {0, 1},
         {1, 1},
         {0, 1},
         {5, 0},
         {-10, 40},
         {0, -40, 390, 40},
         {105, 260},
         {495, 300}},
    };
    for (const Case& c : cases) {
        Node* n = parent->AddChild(c.name);
        n->SetAnchors(c.anchorMin, c.anchorMax);
        n->SetPivot(c.pivot);
        n->SetAnchoredPosition(c.anchoredPos);
        n->SetSizeDelta(c.sizeDelta);
        EXPECT_EQ(n->rect(), c.rect) << c.name;
        Vec3 corners[4];
        n->GetWorldCorners(corners);
        ExpectNear(corners[0], c.worldBottomLeft, c.name);
        ExpectNear(corners[2], c.worldTopRight, c.name);
    }
}

TEST_F(NodeRectTest, ScreenToLocalInvertsScaleAndRotation) {
    Node* n = Box(canvas, "n", {300, 400}, {200, 100});
    n->SetLocalScale({2, 2, 1});
    n->SetLocalEulerAngles({0, 0, 30});
    Vec3 world = n->TransformPoint({10, 5, 0});
    // The pivot sits at (300,400); (10,5) doubled and turned by 30 degrees.
    ExpectNear(world, {312.3205f, 418.6603f}, "local to screen");
    Vec2 local;
    ASSERT_TRUE(n->ScreenToLocal(world.xy(), local));
    EXPECT_NEAR(local.x, 10, 1e-3f);
    EXPECT_NEAR(local.y, 5, 1e-3f);
    Vec3 back = n->InverseTransformPoint(world);
    EXPECT_NEAR(back.x, 10, 1e-3f);
    EXPECT_NEAR(back.y, 5, 1e-3f);
}

TEST_F(NodeRectTest, ScreenToLocalRefusesEdgeOnNodesAtAnyScale) {
    // The node's pivot sits at the canvas origin, so the tiny scale loses no precision.
    Node* n = Box(canvas, "n", {0, 0}, {200, 100});
    struct Case {
        const char* name;
        float scale, turn;  // turn about the vertical axis, degrees
        bool converts;
    };
    const Case cases[] = {
        {"edge-on", 1, 90, false},
        {"edge-on and large", 100, 90, false},
        {"edge-on and tiny", 1e-3f, 90, false},
        {"a sliver short of edge-on", 1, 89.9f, true},
        {"facing and tiny", 5e-5f, 0, true},
        {"half turned and tiny", 5e-5f, 60, true},
    };
    for (const Case& c : cases) {
        n->SetLocalScale({c.scale, c.scale, c.scale});
        n->SetLocalEulerAngles({0, c.turn, 0});
        Vec2 screen = n->TransformPoint({40, 30, 0}).xy();
        Vec2 local{-1, -1};
        ASSERT_EQ(n->ScreenToLocal(screen, local), c.converts) << c.name;
        if (!c.converts) continue;
        EXPECT_NEAR(local.x, 40, 0.05f) << c.name;
        EXPECT_NEAR(local.y, 30, 0.05f) << c.name;
    }
}

TEST_F(NodeRectTest, TurnAboutTheVerticalAxisNarrowsTheRectangle) {
    Node* parent = canvas->AddChild("parent");  // centred on the canvas, at (540,960)
    Node* cell = parent->AddChild("cell");      // 100 x 100, centred on its parent
    Vec3 c[4];

    cell->SetLocalEulerAngles({0, 60, 0});
    cell->GetWorldCorners(c);
    ExpectNear(c[0], {515, 910}, "60 degrees: bottom-left");
    ExpectNear(c[2], {565, 1010}, "60 degrees: top-right");

    parent->SetLocalScale({0.5f, 0.5f, 0.5f});
    cell->GetWorldCorners(c);
    ExpectNear(c[0], {527.5f, 935}, "scaled parent: bottom-left");
    ExpectNear(c[2], {552.5f, 985}, "scaled parent: top-right");

    // Edge-on the cell is a vertical line.
    cell->SetLocalEulerAngles({0, 90, 0});
    cell->GetWorldCorners(c);
    for (const Vec3& p : c)
        EXPECT_NEAR(p.x, 540, 1e-3f);
    EXPECT_NEAR(c[1].y - c[0].y, 50, 1e-3f);
}

}  // namespace
