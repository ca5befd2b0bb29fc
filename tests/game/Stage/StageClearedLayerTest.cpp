// StageClearedLayerTest.cpp: the stage-cleared overlay: its texts turn in together, it flies into
// the stage map, the new node pulses and the badge flies home with the new multiplier; a map
// without the node does not stop it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/Animations/SphereMappingText.h"
#include "game/GameFixture.h"
#include "game/Stage/StageClearedLayer.h"
#include "game/Stage/StageItem.h"
#include "game/Stage/StageLayout.h"
#include "game/Stage/StagePath.h"
#include "game/Widget/ScoreMultiplier.h"

using engine::Node;
using engine::Vec3;
using game::SphereMappingText;
using game::StageClearedLayer;
using game::StageItem;
using game::StageLayout;

namespace {

::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance) {
    if ((a - b).Length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

std::unique_ptr<Node> MakeItem() {
    auto root = std::make_unique<Node>("item");
    root->SetSizeDelta({120, 120});
    auto* item = root->AddComponent<StageItem>();
    item->content = root->AddChild("content");
    return root;
}

std::unique_ptr<Node> MakePath() {
    auto root = std::make_unique<Node>("path");
    root->AddComponent<game::StagePath>();
    return root;
}

// The overlay on its own: a map near the top, the badge in a corner, three text groups that
// start at different times and one hidden group that must not run.
class StageClearedLayerTest : public ::testing::Test {
  protected:
    struct Group {
        SphereMappingText* effect;
        Node* letter;
    };
    engine::Scene scene;
    StageLayout* map = nullptr;
    StageClearedLayer* layer = nullptr;
    game::ScoreMultiplier* badge = nullptr;
    engine::CanvasGroup* badgeGroup = nullptr;
    std::vector<Group> groups;
    Group hidden{};
    const Vec3 badgeHome{300, 200, 0};

    void SetUp() override {
        auto mapRoot = std::make_unique<Node>("map");
        mapRoot->SetAnchoredPosition({0, 800});
        map = mapRoot->AddComponent<StageLayout>();
        map->stageItemTemplate = MakeItem;
        map->stagePathTemplate = MakePath;
        map->SetCurrentStage(2);
        scene.canvas()->AddChild(std::move(mapRoot));
        scene.Frames(1);  // the map lays out its nodes

        Node* score = scene.canvas()->AddChild("score");
        score->SetAnchoredPosition({-100, 500});
        Node* b = score->AddChild("badge");
        b->SetLocalPosition(badgeHome);
        badgeGroup = b->AddComponent<engine::CanvasGroup>();
        badge = b->AddComponent<game::ScoreMultiplier>();
        badge->multiplierText = b->AddComponent<engine::Label>();
        badge->multiplierText->text = "x1";

        auto root = std::make_unique<Node>("overlay");
        root->StretchToParent();
        layer = root->AddComponent<StageClearedLayer>();
        layer->stageLayout = map;
        layer->scoreMultiplier = badge;
        layer->multiplierText = root->AddChild("number")->AddComponent<engine::Label>();
        for (float delay : {0.0f, 0.5f, 0.2f})
            groups.push_back(AddGroup(root.get(), delay));
        hidden = AddGroup(root.get(), 0);
        hidden.effect->node()->SetActive(false);
        root->SetActive(false);
        scene.canvas()->AddChild(std::move(root));
    }

    Group AddGroup(Node* parent, float delay) {
        Node* group = parent->AddChild("group");
        Node* letter = group->AddChild("letter");
        letter->SetLocalPosition({40, 0, -200});
        auto* effect = group->AddComponent<SphereMappingText>();
        effect->startRotationY = 80;
        effect->delay = delay;
        return {effect, letter};
    }
    float TurnY(const Group& g) const { return g.effect->node()->localEulerAngles().y; }
    engine::RoutineHandle Play(int multiplier) {
        return scene.StartRoutine(layer->Play(multiplier));
    }
    double Now() const { return scene.time().time; }
};

TEST_F(StageClearedLayerTest, TextsTurnInTogetherAndTheFlightWaitsForTheLast) {
    const Vec3 origin = layer->node()->localPosition();
    const double start = Now();
    engine::RoutineHandle h = Play(3);
    EXPECT_TRUE(layer->IsShown());
    EXPECT_EQ(layer->multiplierText->text, "3");
    for (const Group& g : groups)
        EXPECT_NEAR(TurnY(g), 80, 1e-3f);  // every group started in this very step
    EXPECT_NEAR(TurnY(hidden), 0, 1e-3f);  // an inactive group is left alone
    // The longest group: 0.5 s delay, the 0.5 s turn and the 0.3 s settle.
    const double longest = 0.5 + 0.5 + 0.3;
    scene.AdvanceSeconds(longest - 0.05);
    EXPECT_TRUE(Near(layer->node()->localPosition(), origin, 1e-3f));
    EXPECT_NEAR(layer->node()->localScale().x, 1, 1e-6f);
    EXPECT_NEAR(badgeGroup->alpha, 0, 1e-6f);  // faded out meanwhile
    for (const Group& g : {groups[0], groups[2]})
        EXPECT_TRUE(Near(g.letter->localPosition(), {40, 0, -200}, 1e-3f));  // settled
    // Then the 0.3 s flight into the map, shrinking to a tenth.
    while (layer->IsShown() && Now() - start < 5)
        scene.Frames(1);
    // A few frames of hand-over between the steps at most.
    EXPECT_GE(Now() - start, longest + 0.3);
    EXPECT_LT(Now() - start, longest + 0.3 + 5.0 / 60);
    EXPECT_TRUE(h.IsDone());  // ends as it hides, without waiting for the badge
    EXPECT_TRUE(Near(layer->node()->position(), map->node()->position(), 1e-2f));
    EXPECT_NEAR(layer->node()->localScale().x, 0.1f, 1e-4f);
}

TEST_F(StageClearedLayerTest, TheBadgeFliesFromTheNewNodeHomeAndShowsTheStage) {
    map->SetCurrentStage(3);
    scene.Frames(1);
    StageItem* node = map->GetCurrentStageItem();
    ASSERT_NE(node, nullptr);
    Play(3);
    while (layer->IsShown())
        scene.Frames(1);
    // Placed on the node the moment the overlay hides, then on its way home.
    EXPECT_TRUE(Near(badge->node()->position(), node->node()->position(), 1e-2f));
    EXPECT_EQ(badge->multiplierText->text, "x1");
    scene.Frames(9);
    EXPECT_GT(node->content->localScale().x, 1.05f);  // the node pulses meanwhile
    scene.AdvanceSeconds(0.3);
    EXPECT_TRUE(Near(badge->node()->localPosition(), badgeHome, 1e-3f));
    EXPECT_EQ(badge->multiplierText->text, "x3");
    EXPECT_TRUE(badge->node()->activeSelf());
    EXPECT_NEAR(badgeGroup->alpha, 1, 1e-6f);
}

TEST_F(StageClearedLayerTest, WithoutTheStageNodeTheOverlayStillEndsAndTheBadgeLands) {
    struct Case {
        const char* name;
        bool withMap;
    };
    for (const Case c : {Case{"map without the node", true}, Case{"no map", false}}) {
        SCOPED_TRACE(c.name);
        badge->multiplierText->text = "x1";
        // A stage far outside the map's window: no node for it until the map updates.
        map->SetCurrentStage(40);
        layer->stageLayout = c.withMap ? map : nullptr;
        map->SetEnabled(false);
        engine::RoutineHandle h = Play(40);
        scene.AdvanceSeconds(2.5);
        EXPECT_TRUE(h.IsDone());
        EXPECT_FALSE(layer->IsShown());
        EXPECT_TRUE(Near(badge->node()->localPosition(), badgeHome, 1e-3f));
        EXPECT_EQ(badge->multiplierText->text, "x40");
        map->SetEnabled(true);
        map->SetCurrentStage(2);
        scene.Frames(1);
    }
}

// In the whole game: clearing the first board.
class StageClearedGameTest : public game::testing::GameFixture {};

TEST_F(StageClearedGameTest, ClearingStageOneShowsTwoAndThenTheBadgeShowsX2) {
    LaunchPlaying();
    Deal(2, {5, 5});
    Tap(0);
    Tap(1);
    StageClearedLayer* cleared = Score()->stageCleared;
    ASSERT_TRUE(cleared->IsShown());
    EXPECT_EQ(cleared->multiplierText->text, "2");
    EXPECT_GE(cleared->node()->GetComponentsInChildren<SphereMappingText>().size(), 3u);
    game::ScoreMultiplier* badge = Score()->scoreMultiplier;
    EXPECT_FALSE(badge->node()->activeSelf());  // no badge at stage 1
    while (cleared->IsShown())
        Frames(1);
    EXPECT_EQ(gs->stageLayout->GetCurrentStageItem()->stageID, 2);
    Seconds(0.35);
    EXPECT_TRUE(badge->node()->activeSelf());
    EXPECT_EQ(badge->multiplierText->text, "x2");
    EXPECT_TRUE(Near(badge->node()->localPosition(), cleared->scoreMultiplierOriginPos, 1e-3f));
}

}  // namespace
