// RectTransformExtensionsTest.cpp: world rectangles, containment with exclusive upper edges,
// strict overlap, and the rectangle shortcut.
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/Extensions/NodeExtensions.h"
#include "game/Extensions/RectTransformExtensions.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;
using game::RectTransformExtensions;

namespace {

class RectTransformExtensionsTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    // 100 x 100, centred on the canvas: world x 490..590, y 910..1010.
    Node* box = scene.canvas()->AddChild("box");
    // Each call adds one more child under the box, so a looping test leaves the earlier children
    // in place. The position is measured from the box's centre: {0, 0} centres the child.
    Node* Child(Vec2 pos, Vec2 size) {
        Node* n = box->AddChild("child");
        n->SetSizeDelta(size);
        n->SetAnchoredPosition(pos);
        return n;
    }
};

TEST_F(RectTransformExtensionsTest, WorldRectFollowsParentsAndScale) {
    EXPECT_EQ(RectTransformExtensions::GetWorldRect(box), (Rect{490, 910, 100, 100}));
    Node* c = Child({20, -10}, {10, 30});
    box->SetLocalScale({2, 2, 1});
    // The scale doubles the child's offset as well as its size: the box's centre stays at (540,
    // 960), the offset becomes (40, -20) and the size 20 x 60, so the centre is (580, 940) and the
    // lower left corner (570, 910).
    EXPECT_EQ(RectTransformExtensions::GetWorldRect(c), (Rect{570, 910, 20, 60}));
}

TEST_F(RectTransformExtensionsTest, ContainsHasInclusiveLowerAndExclusiveUpperEdges) {
    struct Case {
        Vec2 pos;
        bool contained;
    };
    // A 20 x 20 child; the box spans -50..50 in its own space.
    for (Case c : {Case{{0, 0}, true}, Case{{-40, -40}, true},  // touches left and bottom
                   Case{{40, 0}, false}, Case{{0, 40}, false},  // touches right or top
                   Case{{39.5f, 39.5f}, true}, Case{{45, 0}, false}, Case{{200, 0}, false}}) {
        // At -40 the child spans -50..-30 and is contained; at 40 it spans 30..50 and is not; at
        // 39.5 it ends at 49.5 and is contained again.
        Node* n = Child(c.pos, {20, 20});
        EXPECT_EQ(RectTransformExtensions::Contains(box, n), c.contained)
            << c.pos.x << "," << c.pos.y;
        EXPECT_EQ(RectTransformExtensions::ContainsRectTransform(box, n), c.contained);
    }
    EXPECT_FALSE(RectTransformExtensions::Contains(box, box));  // its own top-right is outside
}

TEST_F(RectTransformExtensionsTest, OverlapIsStrict) {
    struct Case {
        Vec2 pos;
        bool overlapping;
    };
    for (Case c : {Case{{0, 0}, true}, Case{{99, 0}, true}, Case{{100, 0}, false},
                   Case{{0, -100}, false}, Case{{-99.5f, 99.5f}, true}, Case{{300, 300}, false}}) {
        // At 99 the child spans 49..149 and shares one unit with the box; at 100 the edges merely
        // meet, which is no overlap.
        Node* n = Child(c.pos, {100, 100});
        EXPECT_EQ(RectTransformExtensions::IsOverlapping(box, n), c.overlapping) << c.pos.x;
        EXPECT_EQ(RectTransformExtensions::IsOverlappingWith(n, box), c.overlapping) << c.pos.x;
    }
}

TEST_F(RectTransformExtensionsTest, RectangleShortcut) {
    EXPECT_EQ(game::RectOf(box), box);
    // The cast gives the null a type, so the node form is tested here and the component form
    // below.
    EXPECT_EQ(game::RectOf(static_cast<Node*>(nullptr)), nullptr);
    auto* img = box->AddComponent<engine::Image>();
    EXPECT_EQ(game::RectOf(img), box);
    EXPECT_EQ(game::RectOf(static_cast<engine::Component*>(nullptr)), nullptr);
}

}  // namespace
