// HammerTest.cpp: picking the hammer up, the flight, the knock that removes a cell at the
// impact, the return, and the taps that must do nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/Input.h"
#include "engine/UI.h"
#include "game/GameFixture.h"
#include "game/Item/Hammer.h"
#include "game/Widget/ItemButton.h"

namespace game::testing {
namespace {

class HammerTest : public GameFixture {
  protected:
    Hammer* H() { return Items()->hammer; }
    engine::Node* HammerButton() { return Items()->hammerButton->node(); }
};

TEST_F(HammerTest, KnocksOutATappedCellAndComesHome) {
    LaunchPlaying();
    Deal(4, {1, 2, 3, 4, 5, 6, 7, 8});
    const engine::Vec3 home = H()->originPosition;
    ASSERT_EQ(H()->node()->parent(), HammerButton());
    EXPECT_EQ(H()->node()->GetSiblingIndex() + 1,
              Items()->hammerButton->itemCountTransform->GetSiblingIndex());
    EXPECT_NEAR(H()->node()->localScale().x, H()->restScale, 1e-4f);

    Press("hammer");
    EXPECT_TRUE(H()->Selected());
    EXPECT_EQ(H()->node()->parent(), scene->Find("Canvas/HammerLayer"));
    EXPECT_TRUE(H()->button->enabled());
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 2);  // picking up is free
    Seconds(0.6);
    EXPECT_NEAR(H()->node()->localScale().x, 1.0f, 1e-4f);

    const engine::Vec2 cell = Centre(Board()->GetCellByIndex(5)->node());
    Tap(5);
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 1);
    EXPECT_NE(Files().files.at(kRecordPath).find(R"("hammerItemCount":1)"), std::string::npos);
    EXPECT_TRUE(H()->knocking);
    EXPECT_EQ(Board()->GetCellByIndex(5)->value, 6);  // not before the impact
    Seconds(0.5);
    EXPECT_NEAR(H()->node()->position().x, cell.x, 1.0f);
    EXPECT_NEAR(H()->node()->position().y, cell.y, 1.0f);
    Seconds(0.35);
    EXPECT_EQ(Board()->GetCellByIndex(5)->value, 0);
    EXPECT_EQ(Board()->board.At(1, 1), 0);
    EXPECT_EQ(Score()->Score(), 0);  // a knocked cell scores nothing
    Seconds(0.6);
    EXPECT_FALSE(H()->knocking);
    EXPECT_FALSE(H()->Selected());
    EXPECT_FALSE(H()->button->enabled());
    EXPECT_EQ(H()->node()->parent(), HammerButton());
    // Back over its disc, beneath the count badge.
    EXPECT_EQ(H()->node()->GetSiblingIndex() + 1,
              Items()->hammerButton->itemCountTransform->GetSiblingIndex());
    EXPECT_GT(H()->node()->GetSiblingIndex(), HammerButton()->Find("Icon")->GetSiblingIndex());
    EXPECT_NEAR((H()->node()->localPosition() - home).Length(), 0, 0.01f);
    EXPECT_NEAR(H()->node()->localScale().x, H()->restScale, 1e-4f);
    const Cell* knocked = Board()->GetCellByIndex(5);
    EXPECT_EQ(knocked->text->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(knocked->button->node()->activeSelf());
}

// The knocked cell's view is held through the flight: the board scrolled away under the hammer
// still loses the tapped position, and only that one.
TEST_F(HammerTest, AKnockHitsItsCellEvenWhenTheBoardScrollsItAway) {
    LaunchPlaying();
    std::vector<int> digits;
    for (int i = 0; i < 9 * 40; ++i)
        digits.push_back(i % 9 + 1);
    Deal(9, digits);
    const int target = Board()->PlacedCount() - 3;
    Press("hammer");
    Seconds(0.6);
    Tap(target);
    ASSERT_TRUE(H()->knocking);
    scene->input().Scroll(Centre(gs->boardWindow), 1000);
    Frames(1);
    ASSERT_TRUE(Board()->IsCellAllVisible(0));
    Seconds(2.0);
    EXPECT_FALSE(H()->knocking);
    std::vector<int> expected = digits;
    expected[static_cast<size_t>(target)] = 0;
    EXPECT_EQ(Values(), expected);
    // Released after the knock, the view goes like any other away from the window.
    EXPECT_EQ(Board()->GetCellByIndex(target), nullptr);
}

TEST_F(HammerTest, TappingTheHammerPutsItBackButNotDuringAKnock) {
    LaunchPlaying();
    Deal(4, {1, 2, 3, 4, 5, 6, 7, 8});
    Press("hammer");
    Seconds(0.6);
    Press("hammerself");
    EXPECT_FALSE(H()->Selected());
    EXPECT_EQ(H()->node()->parent(), HammerButton());
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 2);
    // At rest the hammer lets the press through to its button.
    Seconds(0.6);
    Press("hammer");
    EXPECT_TRUE(H()->Selected());
    Tap(2);
    Seconds(0.3);
    H()->OnClick();
    Items()->OnTipsClick();
    EXPECT_TRUE(H()->Selected());
    EXPECT_TRUE(H()->knocking);
    Seconds(1.5);
    EXPECT_FALSE(H()->Selected());
    EXPECT_EQ(Board()->GetCellByIndex(2)->value, 0);
}

// A node's rectangle on the canvas (no turn).
engine::Rect WorldRect(const engine::Node* n) {
    const engine::Rect r = n->rect();
    const engine::Vec3 a = n->TransformPoint({r.xMin(), r.yMin(), 0});
    const engine::Vec3 b = n->TransformPoint({r.xMax(), r.yMax(), 0});
    return engine::Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)},
                                {std::max(a.x, b.x), std::max(a.y, b.y)});
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Picked up, the hammer hovers clear of its button's count and caption, says what to do with it,
// and follows the button when the board (and so the bar) moves.
TEST_F(HammerTest, AHeldHammerHoversClearOfItsButtonAndFollowsIt) {
    LaunchPlaying();
    Deal(4, {1, 2, 3, 4, 5, 6, 7, 8});
    Press("hammer");
    Seconds(0.8);
    ItemButton* home = Items()->hammerButton;
    const engine::Rect held = WorldRect(H()->node());
    for (const char* part : {"Art/Swing/Head", "Art/Swing/Handle"}) {
        const engine::Node* piece = H()->node()->Find(part);
        ASSERT_NE(piece, nullptr) << part;
        EXPECT_FALSE(Overlap(WorldRect(piece), WorldRect(home->itemCountTransform))) << part;
        EXPECT_FALSE(Overlap(WorldRect(piece), WorldRect(home->node()->Find("Caption")))) << part;
    }
    ASSERT_NE(H()->heldHint, nullptr);
    EXPECT_NEAR(H()->heldHint->alpha, 1, 1e-4f);
    const engine::Rect hint = WorldRect(H()->heldHint->node());
    for (ItemButton* b : {Items()->tipsButton, Items()->expandButton, home})
        EXPECT_FALSE(Overlap(hint, WorldRect(b->itemCountTransform)));
    const engine::Vec3 offset = H()->node()->position() - home->node()->position();

    // Four rows instead of two: the bar glides down under the board, the hammer with it.
    Deal(4, std::vector<int>(16, 1));
    Seconds(3);
    ASSERT_TRUE(H()->Selected());
    const engine::Vec3 now = H()->node()->position() - home->node()->position();
    EXPECT_NEAR((now - offset).Length(), 0, 1.0f);
    EXPECT_LT(H()->node()->position().y, held.center().y - 100);

    Press("hammerself");
    Seconds(0.4);
    EXPECT_NEAR(H()->heldHint->alpha, 0, 1e-4f);
}

TEST_F(HammerTest, TapsOnCellsWhileAKnockIsUnderWayDoNothing) {
    LaunchPlaying();
    Deal(4, {1, 2, 3, 4, 5, 6, 7, 8});
    Press("hammer");
    Seconds(0.6);
    Tap(5);
    ASSERT_EQ(Items()->hammerButton->GetItemCount(), 1);
    Seconds(0.2);
    Tap(6);  // the hammer is still flying to cell 5
    Tap(5);
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 1);
    Seconds(0.65);
    ASSERT_EQ(Board()->GetCellByIndex(5)->value, 0);
    Tap(7);  // knocked, now flying home
    Seconds(1.0);
    EXPECT_FALSE(H()->Selected());
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 1);
    EXPECT_NE(Files().files.at(kRecordPath).find(R"("hammerItemCount":1)"), std::string::npos);
    EXPECT_EQ(Values(), (std::vector<int>{1, 2, 3, 4, 5, 0, 7, 8}));
    EXPECT_EQ(Board()->SelectedCell(), nullptr);
    // Home again, the next tap on a cell is an ordinary one.
    Tap(6);
    EXPECT_EQ(Board()->SelectedCell(), Board()->GetCellByIndex(6));
}

TEST_F(HammerTest, AnEmptyCellIsIgnoredAndTheHammerStaysUp) {
    LaunchPlaying();
    Deal(4, {5, 5, 3, 4, 1, 2, 3, 4});
    Tap(0);
    Tap(1);
    Seconds(0.5);
    Press("hammer");
    Seconds(0.6);
    Tap(0);
    Seconds(1.5);
    EXPECT_TRUE(H()->Selected());
    EXPECT_FALSE(H()->knocking);
    EXPECT_EQ(Items()->hammerButton->GetItemCount(), 2);
    EXPECT_EQ(Board()->SelectedCell(), nullptr);
}

TEST_F(HammerTest, WithNoHammerLeftATapSelectsTheCell) {
    LaunchPlaying();
    Deal(4, {1, 2, 3, 4, 5, 6, 7, 8});
    Press("hammer");
    Seconds(0.6);
    Items()->hammerButton->SetItem(0);
    Tap(3);
    EXPECT_FALSE(H()->knocking);
    EXPECT_EQ(Board()->SelectedCell(), Board()->GetCellByIndex(3));
    EXPECT_EQ(Board()->GetCellByIndex(3)->value, 4);
}

TEST_F(HammerTest, KnockingTheLastCellClearsTheStage) {
    LaunchPlaying();
    Deal(1, {4});
    Press("hammer");
    Seconds(0.6);
    Tap(0);
    Seconds(1.0);
    EXPECT_EQ(Score()->Stage(), 2);
    Settle();
    EXPECT_FALSE(H()->Selected());
    EXPECT_EQ(H()->node()->parent(), HammerButton());
    EXPECT_EQ(Board()->TotalCells(), 35);
}

}  // namespace
}  // namespace game::testing
