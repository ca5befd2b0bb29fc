// DrawListTest.cpp: the draw list walk: order, group alpha, masks and culling, quads with
// texture coordinates, materials and fills, sliced images, text runs, turned cells and
// particles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "tests/engine/UiTestSupport.h"

using namespace engine;
using engine::test::Box;
using engine::test::ImageBox;

namespace {

class DrawListTest : public engine::test::UiTest {
  protected:
    const DrawList& Build() { return scene.BuildDrawList(); }
    static void ExpectCorners(const DrawCmd& c, Vec2 bl, Vec2 tr) {
        EXPECT_NEAR(c.corners[0].x, bl.x, 1e-3f);
        EXPECT_NEAR(c.corners[0].y, bl.y, 1e-3f);
        EXPECT_NEAR(c.corners[1].x, bl.x, 1e-3f);
        EXPECT_NEAR(c.corners[1].y, tr.y, 1e-3f);
        EXPECT_NEAR(c.corners[2].x, tr.x, 1e-3f);
        EXPECT_NEAR(c.corners[2].y, tr.y, 1e-3f);
        EXPECT_NEAR(c.corners[3].x, tr.x, 1e-3f);
        EXPECT_NEAR(c.corners[3].y, bl.y, 1e-3f);
    }
};

TEST_F(DrawListTest, GroupAlphaMultipliesDownAndSkipsInvisibleSubtrees) {
    Node* outer = Box(canvas, "outer", {0, 0}, {500, 500});
    outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Node* inner = Box(outer, "inner", {0, 0}, {500, 500});
    inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* img = ImageBox(inner, "img", {0, 0}, {100, 100});
    img->color = Color(1, 0, 0, 0.8f);

    Node* faded = Box(canvas, "faded", {0, 0}, {500, 500});
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    ImageBox(faded, "unseen", {0, 0}, {100, 100});
    Image* hidden = ImageBox(canvas, "hidden", {0, 0}, {100, 100});
    hidden->node()->SetActive(false);
    Image* last = ImageBox(canvas, "last", {0, 0}, {100, 100});
    last->sprite = "ring";

    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 2u);
    EXPECT_NEAR(dl.cmds[0].color.a, 0.2f, 1e-6f);
    EXPECT_EQ(dl.cmds[0].color.r, 1);
    EXPECT_EQ(dl.cmds[1].texture, "ring");  // tree order: later siblings come later
    EXPECT_EQ(dl.culled, 0u);
}

TEST_F(DrawListTest, MasksClipDescendantsAndCullWhatLiesOutside) {
    Node* mask = Box(canvas, "mask", {100, 100}, {200, 200});
    mask->AddComponent<RectMask>();
    mask->AddComponent<Image>();
    ImageBox(mask, "inside", {150, 150}, {100, 100});       // sticks out, still drawn
    ImageBox(mask, "outside", {300, 300}, {50, 50});        // wholly beyond the mask
    ImageBox(mask, "touching", {200, 0}, {50, 50});         // only touches the right edge
    Node* label = Box(mask, "label", {-100, 0}, {50, 50});  // left of the mask
    label->AddComponent<Label>()->text = "7";
    Node* nested = Box(mask, "nested", {150, 150}, {200, 200});
    nested->AddComponent<RectMask>();
    ImageBox(nested, "deep", {0, 0}, {20, 20});

    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 3u);
    EXPECT_FALSE(dl.cmds[0].clipped);  // the mask itself is not clipped
    EXPECT_TRUE(dl.cmds[1].clipped);
    EXPECT_EQ(dl.cmds[1].clip, (Rect{100, 100, 200, 200}));
    ExpectCorners(dl.cmds[1], {250, 250}, {350, 350});
    // Inside the nested mask the clip is the overlap of both masks.
    EXPECT_EQ(dl.cmds[2].clip, (Rect{250, 250, 50, 50}));
    EXPECT_EQ(dl.culled, 3u);
}

// Names the children given, and records the band it was asked about.
struct NamingLocator : ChildLocator {
    std::vector<int> named;
    mutable float yMin = 0, yMax = 0;
    mutable int asked = 0;
    bool ChildrenInBand(float lo, float hi, std::vector<int>& out) const override {
        ++asked;
        yMin = lo;
        yMax = hi;
        out.insert(out.end(), named.begin(), named.end());
        return true;
    }
};

TEST_F(DrawListTest, UnderAMaskOnlyTheChildrenALocatorNamesAreVisited) {
    Node* mask = Box(canvas, "mask", {100, 100}, {200, 200});
    mask->AddComponent<RectMask>();
    Node* grid = Box(mask, "grid", {0, -300}, {200, 600});  // taller than the window
    for (int i = 0; i < 3; ++i)
        ImageBox(grid, "cell", {0, 200.0f * static_cast<float>(i)}, {200, 200});
    NamingLocator locator;
    locator.named = {2};  // the top cell, half in the window
    grid->SetChildLocator(&locator);
    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 1u);
    ExpectCorners(dl.cmds[0], {100, 200}, {300, 400});
    EXPECT_EQ(dl.skipped, 2u);
    // The window's band in the grid's own space (its origin at its bottom-left corner).
    EXPECT_FLOAT_EQ(locator.yMin, 300);
    EXPECT_FLOAT_EQ(locator.yMax, 500);
    // With no mask above there is no clip to ask about: every child is visited.
    grid->SetParent(canvas, false);
    locator.asked = 0;
    EXPECT_EQ(Build().cmds.size(), 3u);
    EXPECT_EQ(locator.asked, 0);
    grid->SetChildLocator(nullptr);
}

TEST_F(DrawListTest, ASubtreeThatDrawsInsideItsRectIsSkippedWholeOutsideTheClip) {
    Node* mask = Box(canvas, "mask", {100, 100}, {200, 200});
    mask->AddComponent<RectMask>();
    // Two cells below the window, one with the promise: only its children are skipped unseen.
    for (bool promise : {true, false}) {
        Node* cell = Box(mask, "cell", {0, -400}, {100, 100});
        cell->drawsInsideRect = promise;
        ImageBox(cell, "background", {0, 0}, {100, 100});
        ImageBox(cell, "overlay", {0, 0}, {80, 80});
    }
    Node* shown = Box(mask, "shown", {0, 0}, {100, 100});
    shown->drawsInsideRect = true;
    ImageBox(shown, "background", {0, 0}, {100, 100});

    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 1u);  // only the cell inside the window draws
    EXPECT_EQ(dl.culled, 3u);       // the promising cell once, the other's two graphics
}

TEST_F(DrawListTest, APieceThatTurnsOverFadesEdgeOnAndShowsNoBack) {
    Node* cell = Box(canvas, "cell", {0, 0}, {100, 100});
    cell->fadesEdgeOn = true;
    ImageBox(cell, "background", {0, 0}, {100, 100});
    Node* plain = Box(canvas, "plain", {300, 0}, {100, 100});
    ImageBox(plain, "background", {0, 0}, {100, 100});
    struct Case {
        float degrees;
        bool drawn;
        float minAlpha, maxAlpha;
    } cases[] = {
        {0, true, 1, 1},          // facing
        {60, true, 1, 1},         // still squarely enough
        {80, true, 0.01f, 0.5f},  // nearly edge-on: faded
        {88, false, 0, 0},        // a sliver: nothing
        {120, false, 0, 0},       // its back
        {180, false, 0, 0},
    };
    for (const Case& c : cases) {
        for (Node* n : {cell, plain})
            n->SetLocalEulerAngles({0, c.degrees, 0});
        const DrawList& dl = Build();
        // The unmarked piece always draws, edge-on or turned away.
        ASSERT_EQ(dl.cmds.size(), c.drawn ? 2u : 1u) << c.degrees;
        if (c.drawn) {
            EXPECT_GE(dl.cmds[0].color.a, c.minAlpha) << c.degrees;
            EXPECT_LE(dl.cmds[0].color.a, c.maxAlpha) << c.degrees;
        }
        EXPECT_FLOAT_EQ(dl.cmds.back().color.a, 1) << c.degrees;
    }
}

TEST_F(DrawListTest, ATurnedTileShowsOnlyTheEdgeTurnedTowardTheViewerBesideItsFace) {
    // A tile with an edge standing at each side, facing out of it, drawn before the face.
    Node* tile = Box(canvas, "tile", {500, 500}, {100, 100});
    tile->SetPivot({0.5f, 0.5f});
    for (float x : {0.0f, 1.0f}) {
        Node* edge = tile->AddChild(x == 0 ? "left" : "right");
        edge->SetAnchors({x, 0}, {x, 1});
        edge->SetPivot({0.5f, 0.5f});
        edge->SetSizeDelta({16, 0});
        edge->SetLocalPosition({edge->localPosition().x, edge->localPosition().y, 8});
        edge->SetLocalEulerAngles({0, x == 0 ? 90.0f : -90.0f, 0});
        edge->drawsFrontOnly = true;
        edge->AddComponent<Image>();
    }
    ImageBox(tile, "face", {0, 0}, {100, 100});
    auto span = [](const DrawCmd& c) {
        float lo = c.corners[0].x, hi = lo;
        for (const Vec2& p : c.corners) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        return std::pair{lo, hi};
    };
    for (float degrees : {0.0f, 40.0f, -40.0f, 85.0f, -85.0f}) {
        SCOPED_TRACE(degrees);
        tile->SetLocalEulerAngles({0, degrees, 0});
        const DrawList& dl = Build();
        if (degrees == 0) {
            ASSERT_EQ(dl.cmds.size(), 1u);  // face-on, edges are edge-on
            continue;
        }
        ASSERT_EQ(dl.cmds.size(), 2u);  // one edge and the face
        const auto [edgeLo, edgeHi] = span(dl.cmds[0]);
        const auto [faceLo, faceHi] = span(dl.cmds[1]);
        // The edge lies beside the face, not over it, and has a width of its own.
        EXPECT_TRUE(edgeHi <= faceLo + 0.5f || edgeLo >= faceHi - 0.5f)
            << edgeLo << ".." << edgeHi << " face " << faceLo << ".." << faceHi;
        EXPECT_GT(edgeHi - edgeLo, std::fabs(degrees) > 60 ? 12.0f : 6.0f);
    }
}

TEST_F(DrawListTest, ImageQuadTextureCoordinatesMaterialAndFill) {
    Image* img = ImageBox(canvas, "img", {10, 20}, {100, 50});
    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 1u);
    const DrawCmd& c = dl.cmds[0];
    EXPECT_EQ(c.kind, DrawCmd::Kind::Quad);
    EXPECT_EQ(c.texture, "white");
    ExpectCorners(c, {10, 20}, {110, 70});
    EXPECT_EQ(c.uv[0], Vec2(0, 1));
    EXPECT_EQ(c.uv[1], Vec2(0, 0));
    EXPECT_EQ(c.uv[2], Vec2(1, 0));
    EXPECT_EQ(c.uv[3], Vec2(1, 1));

    img->sprite = "path";
    img->material = std::make_shared<Material>();
    img->material->SetTextureOffset("_MainTex", {-0.25f, 0});
    img->material->SetTextureScale("_MainTex", {3, 1});
    Build();
    EXPECT_EQ(dl.cmds[0].texture, "path");
    EXPECT_EQ(dl.cmds[0].uv[0], Vec2(-0.25f, 1));
    EXPECT_EQ(dl.cmds[0].uv[2], Vec2(2.75f, 0));

    img->material.reset();
    img->type = Image::Type::Filled;
    img->fillAmount = 0.5f;
    Build();
    ExpectCorners(dl.cmds[0], {10, 20}, {60, 70});
    EXPECT_EQ(dl.cmds[0].uv[2], Vec2(0.5f, 0));

    img->fillMethod = Image::FillMethod::Vertical;
    img->fillAmount = 0.25f;
    Build();
    ExpectCorners(dl.cmds[0], {10, 20}, {110, 32.5f});
    EXPECT_EQ(dl.cmds[0].uv[1], Vec2(0, 0.75f));  // the bottom quarter of the texture
    EXPECT_EQ(dl.cmds[0].uv[0], Vec2(0, 1));

    img->fillAmount = 0;
    EXPECT_TRUE(Build().cmds.empty());
}

// A 64-pixel rounded texture whose 16-pixel corners are the border: a quarter of each side.
class SlicedTest : public DrawListTest {
  protected:
    void SetUp() override {
        scene.textures().Add(TextureRegistry::RoundedRect("card", 64, 64, 16));
    }
    Image* Sliced(Node* parent, Vec2 bottomLeft, Vec2 size) {
        Image* img = ImageBox(parent, "sliced", bottomLeft, size);
        img->sprite = "card";
        img->type = Image::Type::Sliced;
        return img;
    }
    static void ExpectUv(const DrawCmd& c, Vec2 bottomLeft, Vec2 topRight) {
        EXPECT_EQ(c.uv[0], bottomLeft);
        EXPECT_EQ(c.uv[1], Vec2(bottomLeft.x, topRight.y));
        EXPECT_EQ(c.uv[2], topRight);
        EXPECT_EQ(c.uv[3], Vec2(topRight.x, bottomLeft.y));
    }
};

TEST_F(SlicedTest, CornersKeepTheirSizeWhateverTheStretch) {
    Image* img = Sliced(canvas, {100, 200}, {640, 160});
    const DrawList& dl = Build();
    // Rows from the bottom, columns from the left.
    ASSERT_EQ(dl.cmds.size(), 9u);
    for (const DrawCmd& c : dl.cmds)
        EXPECT_EQ(c.texture, "card");
    ExpectCorners(dl.cmds[0], {100, 200}, {116, 216});
    ExpectCorners(dl.cmds[2], {724, 200}, {740, 216});
    ExpectCorners(dl.cmds[6], {100, 344}, {116, 360});
    ExpectCorners(dl.cmds[8], {724, 344}, {740, 360});
    ExpectCorners(dl.cmds[1], {116, 200}, {724, 216});  // bottom edge: stretched along x
    ExpectCorners(dl.cmds[3], {100, 216}, {116, 344});  // left edge: stretched along y
    ExpectCorners(dl.cmds[4], {116, 216}, {724, 344});
    // v = 0 at the top of the texture: the bottom-left corner is its lower-left quarter.
    ExpectUv(dl.cmds[0], {0, 1}, {0.25f, 0.75f});
    ExpectUv(dl.cmds[4], {0.25f, 0.75f}, {0.75f, 0.25f});
    ExpectUv(dl.cmds[8], {0.75f, 0.25f}, {1, 0});

    // Tall instead of wide, and half-size corners: the texture coordinates stay.
    img->node()->SetSizeDelta({100, 500});
    img->sliceScale = 0.5f;
    Build();
    ASSERT_EQ(dl.cmds.size(), 9u);
    ExpectCorners(dl.cmds[0], {100, 200}, {108, 208});
    ExpectCorners(dl.cmds[8], {192, 692}, {200, 700});
    ExpectCorners(dl.cmds[4], {108, 208}, {192, 692});
    ExpectUv(dl.cmds[4], {0.25f, 0.75f}, {0.75f, 0.25f});

    // Corners go through the world matrix like any quad: doubled by a scaled parent.
    Node* holder = Box(canvas, "holder", {0, 0}, {100, 100});
    holder->SetLocalScale({2, 2, 1});
    img->node()->SetParent(holder, false);
    img->sliceScale = 1;
    Build();
    ASSERT_EQ(dl.cmds.size(), 9u);
    ExpectCorners(dl.cmds[0], {200, 400}, {232, 432});
    ExpectCorners(dl.cmds[8], {368, 1368}, {400, 1400});
}

TEST_F(SlicedTest, SmallRectanglesShrinkTheCornersAlike) {
    // 20 wide fits only 20 of the 32 units of left and right border: every corner shrinks to
    // 10 x 10 (round, not squashed), the middle column goes, the middle row remains.
    Image* img = Sliced(canvas, {0, 0}, {20, 100});
    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 6u);
    ExpectCorners(dl.cmds[0], {0, 0}, {10, 10});
    ExpectCorners(dl.cmds[1], {10, 0}, {20, 10});
    ExpectCorners(dl.cmds[2], {0, 10}, {10, 90});
    ExpectCorners(dl.cmds[5], {10, 90}, {20, 100});
    ExpectUv(dl.cmds[0], {0, 1}, {0.25f, 0.75f});
    ExpectUv(dl.cmds[1], {0.75f, 1}, {1, 0.75f});

    // Smaller than the borders both ways: the four corners alone.
    img->node()->SetSizeDelta({8, 8});
    Build();
    ASSERT_EQ(dl.cmds.size(), 4u);
    ExpectCorners(dl.cmds[0], {0, 0}, {4, 4});
    ExpectCorners(dl.cmds[3], {4, 4}, {8, 8});

    img->node()->SetSizeDelta({0, 50});
    EXPECT_TRUE(Build().cmds.empty());
}

TEST_F(SlicedTest, BordersOnSomeEdgesOnlyOrNoneAtAll) {
    Texture bar = TextureRegistry::RoundedRect("bar", 40, 10, 0);
    bar.border[0] = bar.border[2] = 10;  // a left and a right cap only
    scene.textures().Add(std::move(bar));
    Image* img = Sliced(canvas, {0, 0}, {200, 50});
    img->sprite = "bar";
    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 3u);
    ExpectCorners(dl.cmds[0], {0, 0}, {10, 50});
    ExpectCorners(dl.cmds[1], {10, 0}, {190, 50});
    ExpectUv(dl.cmds[1], {0.25f, 1}, {0.75f, 0});

    // A texture without a border, or an unknown one, is drawn whole like a simple image.
    for (const char* sprite : {"white", "missing"}) {
        img->sprite = sprite;
        Build();
        ASSERT_EQ(dl.cmds.size(), 1u) << sprite;
        ExpectCorners(dl.cmds[0], {0, 0}, {200, 50});
        ExpectUv(dl.cmds[0], {0, 1}, {1, 0});
    }

    // Wholly outside a mask it is culled once, not once per patch.
    Node* mask = Box(canvas, "mask", {500, 500}, {100, 100});
    mask->AddComponent<RectMask>();
    img->sprite = "card";
    img->node()->SetParent(mask, false);
    img->node()->SetAnchoredPosition({300, 0});
    EXPECT_TRUE(Build().cmds.empty());
    EXPECT_EQ(dl.culled, 1u);
}

TEST_F(DrawListTest, LabelsDrawSmallerWhenScaled) {
    Node* holder = Box(canvas, "holder", {0, 0}, {400, 400});
    holder->SetLocalScale({0.5f, 0.5f, 1});
    Node* n = Box(holder, "label", {0, 0}, {200, 100});
    Label* lbl = n->AddComponent<Label>();
    lbl->text = "阶段3";
    lbl->fontSize = 48;
    lbl->alignment = TextAlign::UpperLeft;
    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 1u);
    EXPECT_EQ(dl.cmds[0].kind, DrawCmd::Kind::Text);
    EXPECT_EQ(dl.cmds[0].text, "阶段3");
    EXPECT_FLOAT_EQ(dl.cmds[0].fontSize, 24);
    EXPECT_EQ(dl.cmds[0].align, TextAlign::UpperLeft);
    ExpectCorners(dl.cmds[0], {0, 0}, {100, 50});
}

// A tile turned out of the screen plane is seen in perspective from in front of it: its near
// side grows and its far side shrinks, edge-on it is a line, facing it is drawn as it is.
TEST_F(DrawListTest, ATurnedCellIsSeenInPerspective) {
    struct Case {
        Vec3 euler;
        bool tapered;
    } cases[] = {{{0, 0, 0}, false},
                 {{0, 0, 30}, false},
                 {{0, 60, 0}, true},
                 {{50, 0, 0}, true},
                 {{0, 90, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.euler.x, c.euler.y, c.euler.z}));
        for (auto& ch : canvas->children())
            ch->Destroy();
        scene.Frames(1);
        Node* cell = canvas->AddChild("cell");  // 100 x 100 at the centre, (540,960)
        cell->AddComponent<Image>();
        Node* label = cell->AddChild("label");
        label->AddComponent<Label>()->text = "5";
        cell->SetLocalEulerAngles(c.euler);
        const DrawList& dl = Build();
        ASSERT_EQ(dl.cmds.size(), 2u);
        const Vec2* p = dl.cmds[0].corners;
        // Left and right edges (bottom-left, top-left, top-right, bottom-right), bottom and top.
        const float left = p[1].y - p[0].y, right = p[2].y - p[3].y;
        const float bottom = p[3].x - p[0].x, top = p[2].x - p[1].x;
        if (!c.tapered) {
            EXPECT_NEAR((p[0] + p[2] - p[1] - p[3]).Length(), 0, 1e-3f);
            EXPECT_EQ(dl.cmds[0].color, Color(1, 1, 1, 1));
            continue;
        }
        // The label shares the tile's view: its box is the tile's own outline.
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR((dl.cmds[1].corners[i] - p[i]).Length(), 0, 1e-3f) << i;
        EXPECT_NEAR((p[0] + p[1] + p[2] + p[3]).x / 4, 540, 20);
        if (c.euler.y == 90) {
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(p[i].x, 540, 1e-3f);
            continue;
        }
        if (c.euler.y != 0) {
            // About the vertical axis: one side nearer, and so taller, than the other.
            EXPECT_GT(std::max(left, right), 105);
            EXPECT_LT(std::min(left, right), 95);
            EXPECT_GT(bottom, 40);
            EXPECT_LT(bottom, 60);
        } else {
            EXPECT_GT(std::max(bottom, top), 105);
            EXPECT_LT(std::min(bottom, top), 95);
        }
        // Turned away from the light, a little darker, never dark.
        EXPECT_LT(dl.cmds[0].color.r, 0.95f);
        EXPECT_GT(dl.cmds[0].color.r, 0.75f);
        EXPECT_EQ(dl.cmds[0].color.a, 1);
    }
}

TEST_F(DrawListTest, ParticlesDrawOneQuadEach) {
    Node* fx = canvas->AddChild("fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->burstCount = 5;
    ps->sizeStart = 24;
    ps->colorStart = Color(1, 1, 0, 1);
    ps->Play();
    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 5u);
    for (const DrawCmd& c : dl.cmds) {
        EXPECT_EQ(c.texture, "circle");
        EXPECT_EQ(c.color, Color(1, 1, 0, 1));
        ExpectCorners(c, {528, 948}, {552, 972});  // all start at the node's origin
    }
}

TEST_F(DrawListTest, RebuildingReplacesThePreviousCommands) {
    Node* a = Box(canvas, "a", {0, 0}, {10, 10});
    a->AddComponent<Label>()->text = "first";
    ImageBox(canvas, "b", {0, 0}, {10, 10});
    EXPECT_EQ(Build().cmds.size(), 2u);
    a->SetActive(false);
    const DrawList& dl = Build();
    ASSERT_EQ(dl.cmds.size(), 1u);
    EXPECT_EQ(dl.cmds[0].kind, DrawCmd::Kind::Quad);
    EXPECT_TRUE(dl.cmds[0].text.empty());
}

}  // namespace
