// StageLayoutTest.cpp: the stage map's window, geometry, glide, fills and colours, pool reuse,
// the node's pulse, and the strip the HUD builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/Stage/StageItem.h"
#include "game/Stage/StageLayout.h"
#include "game/Stage/StagePath.h"

using engine::Color;
using engine::Node;
using game::StageItem;
using game::StageLayout;
using game::StagePath;

namespace {

constexpr Color kLock{0.2f, 0.2f, 0.2f, 1};
constexpr Color kUnlock{0.1f, 0.8f, 0.4f, 1};

std::unique_ptr<Node> MakeItem() {
    auto root = std::make_unique<Node>("item");
    root->SetSizeDelta({120, 120});
    Node* content = root->AddChild("content");
    auto* item = root->AddComponent<StageItem>();
    item->content = content;
    item->backgroundImage = content->AddChild("bg")->AddComponent<engine::Image>();
    item->progressImage = content->AddChild("progress")->AddComponent<engine::Image>();
    item->progressImage->type = engine::Image::Type::Filled;
    item->topCircleBgImage = content->AddChild("top")->AddComponent<engine::Image>();
    item->stageText = content->AddChild("text")->AddComponent<engine::Label>();
    return root;
}

std::unique_ptr<Node> MakePath() {
    auto root = std::make_unique<Node>("path");
    root->SetPivot({0, 0.5f});
    root->SetSizeDelta({10, 14});
    auto* path = root->AddComponent<StagePath>();
    path->bgImage = root->AddComponent<engine::Image>();
    path->fgImage = root->AddChild("fill")->AddComponent<engine::Image>();
    path->fgImage->type = engine::Image::Type::Filled;
    return root;
}

class StageLayoutTest : public ::testing::Test {
  protected:
    engine::Scene scene;
    StageLayout* map = nullptr;
    Node* items = nullptr;
    Node* paths = nullptr;

    void SetUp() override {
        // Wired detached, so the map wakes (and makes its pools) with its templates set.
        auto root = std::make_unique<Node>("map");
        paths = root->AddChild("paths");
        items = root->AddChild("items");
        map = root->AddComponent<StageLayout>();
        map->lockColor = kLock;
        map->unlockColor = kUnlock;
        map->stageItemTemplate = MakeItem;
        map->stagePathTemplate = MakePath;
        map->itemContainer = items;
        map->pathContainer = paths;
        scene.canvas()->AddChild(std::move(root));
    }

    // Long enough for every glide and fill to close to well under a thousandth.
    void Settle() { scene.Frames(900); }

    std::vector<int> ItemIds() const {
        std::vector<int> ids;
        for (StageItem* i : map->items)
            ids.push_back(i->stageID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<int> PathIds() const {
        std::vector<int> ids;
        for (StagePath* p : map->pathItems)
            ids.push_back(p->stageID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> v;
        for (int i = from; i <= to; ++i)
            v.push_back(i);
        return v;
    }
    StageItem* Item(int id) const { return map->FindItem(id); }
    StagePath* Path(int id) const { return map->FindPath(id); }
    static float X(const game::ObjectPoolItem* v) { return v->node()->localPosition().x; }
    static float Scale(const StageItem* i) { return i->node()->localScale().x; }
    static float Fill(const StageItem* i) { return i->progressImage->fillAmount; }
    static float Fill(const StagePath* p) { return p->fgImage->fillAmount; }
    static bool Same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
};

TEST_F(StageLayoutTest, HoldsTheWindowOfStagesAroundTheCurrentOne) {
    struct Case {
        int stage, side;
        std::vector<int> nodes, paths;
    };
    const std::vector<Case> cases = {
        {1, 3, Range(1, 4), Range(1, 3)},     // nothing below stage 1
        {2, 3, Range(1, 5), Range(1, 4)},     // clipped on the left only
        {10, 3, Range(7, 13), Range(7, 12)},  // the full window
        {10, 1, Range(9, 11), Range(9, 10)},  // a narrower scene setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " side " + std::to_string(c.side));
        map->sideStageCount = c.side;
        map->SetCurrentStage(c.stage);
        scene.Frames(1);
        EXPECT_EQ(ItemIds(), c.nodes);
        EXPECT_EQ(PathIds(), c.paths);
        for (StageItem* i : map->items) {
            EXPECT_EQ(i->node()->parent(), items);
            EXPECT_TRUE(i->node()->activeInHierarchy());
            EXPECT_EQ(i->stageText->text, std::to_string(i->stageID));
        }
        for (StagePath* p : map->pathItems)
            EXPECT_EQ(p->node()->parent(), paths);
        ASSERT_NE(map->GetCurrentStageItem(), nullptr);
        EXPECT_EQ(map->GetCurrentStageItem()->stageID, c.stage);
    }
    // The views in use never exceed one window: the rest went back to the pools.
    EXPECT_EQ(map->stageItemPool->pool.size(), 7u);
}

TEST_F(StageLayoutTest, NodesShrinkAwayFromTheCurrentStageAndSitEvenlySpaced) {
    map->SetCurrentStage(10);
    Settle();
    EXPECT_FLOAT_EQ(map->NodeScale(10), 1.0f);
    EXPECT_NEAR(map->NodeScale(11), 0.9f, 1e-6f);
    EXPECT_NEAR(map->NodeScale(8), 0.81f, 1e-6f);
    EXPECT_NEAR(map->NodeScale(13), 0.729f, 1e-6f);
    const float next = 0.5f * (120 + 108) * 1.2f;  // 136.8
    const float second = next + 0.5f * (108 + 97.2f) * 1.2f;
    const float third = second + 0.5f * (97.2f + 87.48f) * 1.2f;
    const struct {
        int stage;
        float x, scale;
    } expected[] = {{7, -third, 0.729f}, {8, -second, 0.81f}, {9, -next, 0.9f},   {10, 0, 1},
                    {11, next, 0.9f},    {12, second, 0.81f}, {13, third, 0.729f}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.stage);
        EXPECT_NEAR(map->NodePosition(e.stage), e.x, 1e-3f);
        EXPECT_NEAR(X(Item(e.stage)), e.x, 1e-2f);
        EXPECT_NEAR(Scale(Item(e.stage)), e.scale, 1e-4f);
        EXPECT_NEAR(Item(e.stage)->node()->localPosition().y, 0, 1e-6f);
    }
    // A path starts at its lower node and reaches the next one.
    for (int k = 7; k <= 12; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(X(Path(k)), map->NodePosition(k), 1e-2f);
        EXPECT_NEAR(Path(k)->node()->size().x, map->NodePosition(k + 1) - map->NodePosition(k),
                    1e-3f);
        EXPECT_FLOAT_EQ(Path(k)->node()->size().y, 14);  // the height is kept
    }
}

TEST_F(StageLayoutTest, SmoothingClosesThreePercentOfTheGapPerSixtiethOfASecond) {
    EXPECT_NEAR(StageLayout::SmoothFactor(1 / 60.0f), 0.03f, 1e-6f);
    EXPECT_NEAR(StageLayout::SmoothFactor(1 / 30.0f), 0.06f, 1e-6f);
    EXPECT_FLOAT_EQ(StageLayout::SmoothFactor(0), 0);
    EXPECT_FLOAT_EQ(StageLayout::SmoothFactor(2.0f), 1);  // a long stall jumps to the target
}

TEST_F(StageLayoutTest, RaisingTheStageRecyclesTheFarEndAtOnceAndGlidesTheRest) {
    map->SetCurrentStage(5);
    Settle();
    ASSERT_EQ(ItemIds(), Range(2, 8));
    ASSERT_EQ(PathIds(), Range(2, 7));
    Node* node2 = Item(2)->node();
    Node* path2 = Path(2)->node();
    const size_t madeItems = map->stageItemPool->pool.size();
    const size_t madePaths = map->stagePathPool->pool.size();
    const float x6 = X(Item(6));

    map->SetCurrentStage(6);
    EXPECT_EQ(ItemIds(), Range(2, 8));  // nothing moves until the next update
    EXPECT_FLOAT_EQ(X(Item(6)), x6);
    scene.Frames(1);
    EXPECT_EQ(ItemIds(), Range(3, 9));
    EXPECT_EQ(PathIds(), Range(3, 8));
    // Node 2 and path 2 went back first, so the new node 9 and path 8 are those same views,
    // placed at once; the node starts at size 0.
    EXPECT_EQ(Item(9)->node(), node2);
    EXPECT_EQ(Path(8)->node(), path2);
    EXPECT_EQ(map->stageItemPool->pool.size(), madeItems);
    EXPECT_EQ(map->stagePathPool->pool.size(), madePaths);
    EXPECT_FLOAT_EQ(Scale(Item(9)), 0);
    EXPECT_FLOAT_EQ(X(Item(9)), map->NodePosition(9));
    EXPECT_FLOAT_EQ(X(Path(8)), map->NodePosition(8));
    // The others glide: 3% of the way in the first frame.
    EXPECT_NEAR(X(Item(6)), x6 * 0.97f, 1e-3f);
    EXPECT_NEAR(x6, 0.5f * (120 + 108) * 1.2f, 1e-3f);
    scene.Frames(1);
    EXPECT_GT(Scale(Item(9)), 0);  // grows from the next frame on
    Settle();
    EXPECT_NEAR(X(Item(6)), 0, 1e-2f);
    EXPECT_NEAR(Scale(Item(6)), 1, 1e-4f);
    EXPECT_NEAR(Scale(Item(9)), 0.729f, 1e-4f);
    EXPECT_NEAR(X(Item(5)), -0.5f * (120 + 108) * 1.2f, 1e-2f);
}

TEST_F(StageLayoutTest, AMapAtRestStillFollowsANodeMovedByAnotherHand) {
    map->SetCurrentStage(5);
    Settle();  // the smoothing stands still: updates change nothing
    const float x6 = X(Item(6));
    const float s7 = Scale(Item(7));
    Item(6)->node()->SetLocalPosition({x6 + 50, 0, 0});
    Item(7)->node()->SetLocalScale({1, 1, 1});
    scene.Frames(1);
    EXPECT_NEAR(X(Item(6)), x6 + 50 * 0.97f, 1e-3f);
    EXPECT_NEAR(Scale(Item(7)), s7 + (1 - s7) * 0.97f, 1e-4f);
    Settle();
    EXPECT_NEAR(X(Item(6)), x6, 1e-2f);
}

TEST_F(StageLayoutTest, ProgressStartsEmptyAndFillsPathBeforeNode) {
    EXPECT_FLOAT_EQ(map->currentStageValue, 0);
    EXPECT_EQ(map->GetCurrentStageItem(), nullptr);  // before the first update
    map->SetCurrentStage(3);
    scene.Frames(1);
    // The value moves once per node handled: six nodes (1 to 6) in this frame.
    EXPECT_NEAR(map->currentStageValue, 3 * (1 - std::pow(0.97, 6)), 1e-4);
    for (StageItem* i : map->items)
        EXPECT_FLOAT_EQ(Fill(i), 0) << i->stageID;
    for (StagePath* p : map->pathItems)
        EXPECT_FLOAT_EQ(Fill(p), 0) << p->stageID;
    // While the value rises, path k fills completely before node k + 1 starts to.
    for (int f = 0; f < 300; ++f) {
        scene.Frames(1);
        for (int k = 1; k <= 2; ++k)
            if (Fill(Item(k + 1)) > 0) EXPECT_FLOAT_EQ(Fill(Path(k)), 1) << k;
    }
    Settle();
    for (int i = 1; i <= 6; ++i)
        EXPECT_NEAR(Fill(Item(i)), i <= 3 ? 1 : 0, 1e-3f) << i;
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(Fill(Path(k)), k < 3 ? 1 : 0, 1e-3f) << k;
    // Colours: the background shows whether the next stage is reached, the fill whether this one
    // is; the path takes its upper node's pair.
    const struct {
        int stage;
        Color bg, fill;
    } nodes[] = {{2, kUnlock, kUnlock}, {3, kLock, kUnlock}, {4, kLock, kLock}};
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.stage);
        EXPECT_TRUE(Same(Item(n.stage)->backgroundImage->color, n.bg));
        EXPECT_TRUE(Same(Item(n.stage)->progressImage->color, n.fill));
        EXPECT_TRUE(Same(Item(n.stage)->topCircleBgImage->color, n.fill));
    }
    EXPECT_TRUE(Same(Path(1)->bgImage->color, kUnlock));
    EXPECT_TRUE(Same(Path(2)->bgImage->color, kLock));  // path to the current node
    EXPECT_TRUE(Same(Path(2)->fgImage->color, kUnlock));
    EXPECT_TRUE(Same(Path(3)->fgImage->color, kLock));
}

TEST_F(StageLayoutTest, LoweringTheStageLocksAtOnceAndEmptiesAsTheValueFalls) {
    map->SetCurrentStage(6);
    Settle();
    ASSERT_NEAR(Fill(Item(4)), 1, 1e-3f);
    auto& log = static_cast<engine::RecordingLog&>(*scene.services().log);
    log.Clear();
    map->SetCurrentStage(1);
    EXPECT_TRUE(log.Contains("1"));  // every write is logged
    scene.Frames(1);
    EXPECT_EQ(ItemIds(), Range(1, 4));
    EXPECT_EQ(PathIds(), Range(1, 3));
    for (int i = 2; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Same(Item(i)->backgroundImage->color, kLock));
        EXPECT_TRUE(Same(Item(i)->progressImage->color, kLock));
        EXPECT_GT(Fill(Item(i)), 0.99f);  // still full: the value has only started to fall
    }
    EXPECT_FLOAT_EQ(Scale(Item(1)), 0);  // came back into view
    // The value falls past 4, 3 and 2 in turn, emptying the nodes from the top.
    bool fourEmptiedFirst = false;
    for (int f = 0; f < 300; ++f) {
        scene.Frames(1);
        if (Fill(Item(4)) == 0 && Fill(Item(3)) > 0) fourEmptiedFirst = true;
        if (Fill(Item(3)) < 1) EXPECT_FLOAT_EQ(Fill(Item(4)), 0);
    }
    EXPECT_TRUE(fourEmptiedFirst);
    Settle();
    EXPECT_NEAR(map->currentStageValue, 1, 1e-3f);
    EXPECT_NEAR(X(Item(1)), 0, 1e-2f);
    EXPECT_NEAR(Scale(Item(1)), 1, 1e-4f);
    EXPECT_NEAR(Fill(Item(1)), 1, 1e-3f);
    EXPECT_NEAR(Fill(Item(2)), 0, 1e-3f);
    EXPECT_NEAR(Fill(Path(1)), 0, 1e-3f);
}

TEST_F(StageLayoutTest, ScaleUpPulsesTheContentAndLeavesTheNodeToTheMap) {
    scene.Frames(1);
    StageItem* item = map->GetCurrentStageItem();
    ASSERT_NE(item, nullptr);
    item->PlayScaleUp();
    const float rootScale = Scale(item);
    const struct {
        int frames;
        float scale;
    } steps[] = {{18, 1.4f}, {12, 0.75f}, {9, 1.0f}};  // 0.3 s, 0.2 s, 0.15 s
    for (const auto& s : steps) {
        scene.Frames(s.frames);
        EXPECT_NEAR(item->content->localScale().x, s.scale, 1e-3f);
        EXPECT_NEAR(item->content->localScale().z, s.scale, 1e-3f);
    }
    EXPECT_NE(Scale(item), rootScale);  // the map kept growing the node meanwhile
}

// The HUD's strip: hidden with the rest of the interface until the first normal board, and
// around stage 1 once it is shown.
class StageStripTest : public game::testing::GameFixture {};

TEST_F(StageStripTest, TheHudStripAppearsAroundStageOne) {
    Launch();  // the consent panel is up
    StageLayout* strip = gs->stageLayout;
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(strip->node()->activeInHierarchy());
    EXPECT_EQ(strip->GetCurrentStageItem(), nullptr);
    LaunchPlaying();
    strip = gs->stageLayout;
    EXPECT_TRUE(strip->node()->activeInHierarchy());
    ASSERT_NE(strip->GetCurrentStageItem(), nullptr);
    EXPECT_EQ(strip->GetCurrentStageItem()->stageID, 1);
    EXPECT_EQ(strip->items.size(), 4u);
    EXPECT_NEAR(strip->GetCurrentStageItem()->progressImage->fillAmount, 1, 1e-3f);
    // The nodes are drawn at their base size of 120 units.
    EXPECT_FLOAT_EQ(strip->GetCurrentStageItem()->node()->size().x, StageLayout::kNodeBaseSize);
}

}  // namespace
