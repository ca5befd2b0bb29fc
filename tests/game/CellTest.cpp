// CellTest.cpp: the cell view (digit, colours, effects, reset) and the pool that reuses views.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Particles.h"
#include "engine/UI.h"
#include "game/BoardTestSupport.h"
#include "game/Cell.h"
#include "game/CellPool.h"

namespace game {
namespace {

// Plays short scenes on a dealt board and checks what a cell view shows at chosen moments. A
// typical test deals digits, takes a view by its board index, starts an effect and advances the
// scene clock, reading the state midway and again after the end. The midway reading matters, since
// many effects finish on the look they started from. The pool tests build a second pool over the
// board's own parent node and template, so it meets views it did not make.
class CellTest : public test::BoardTest {};

TEST_F(CellTest, ColourByValueWithinAndBeyondTheTable) {
    ASSERT_EQ(gc->cellColors.size(), 10u);
    EXPECT_EQ(gc->GetCellColorByValue(9), gc->cellColors[9]);
    // Ten colours cover the digits 0 to 9. Cut to nine, the last valid index is 8, so 9 becomes
    // the first value past the end.
    gc->cellColors.resize(9);
    EXPECT_EQ(gc->GetCellColorByValue(9), engine::Color::White());
    EXPECT_EQ(log().Texts(engine::LogLevel::Message),
              (std::vector<std::string>{"greater than cell colors length:9"}));
    // A negative value gives the same white fallback but is logged as an error, not as a message.
    // The count of one also shows that the too-large value above logged no error.
    EXPECT_EQ(gc->GetCellColorByValue(-1), engine::Color::White());
    EXPECT_EQ(log().Texts(engine::LogLevel::Error).size(), 1u);
}

TEST_F(CellTest, InitializeNamesTheViewAndColoursIt) {
    Deal(6, std::vector<int>(24, 4));
    Cell* c = At(23);
    // Row comes first, then column, both from zero: with 6 columns, index 23 is row 23 / 6 = 3 and
    // column 23 % 6 = 5.
    EXPECT_EQ(c->node()->name, "cell_3_5");
    EXPECT_EQ(c->text->text, "4");
    EXPECT_EQ(c->bottomText->text, "4");
    EXPECT_EQ(c->button->color, gc->cellColors[4]);
    EXPECT_EQ(c->text->color, engine::Color::White());
}

TEST_F(CellTest, ValueZeroShowsAGreyZeroWithoutBackground) {
    Deal(3, {4, 5, 6});
    Cell* c = At(1);
    c->SetValue(0);
    EXPECT_EQ(c->value, 0);
    EXPECT_EQ(c->text->text, "0");
    EXPECT_EQ(c->bottomText->text, "0");
    // No frame has run since SetValue, so the grey digit and the hidden background must both be in
    // place at once. Only the background's colour is given time, 0.6 s, before it is read.
    EXPECT_EQ(c->text->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_FALSE(c->button->node()->activeSelf());
    scene.AdvanceSeconds(0.6);
    EXPECT_EQ(c->button->color, gc->cellColors[0]);  // the hidden background still recolours
}

TEST_F(CellTest, APickedDigitThatIsRemovedRestsAtItsNormalSize) {
    Deal(3, {4, 6, 1});
    Tap(0);
    scene.AdvanceSeconds(0.3);  // the picked digit has grown
    engine::Node* digit = At(0)->text->node();
    // Without this guard the last check would pass even if the pick had never enlarged the digit.
    ASSERT_GT(digit->localScale().x, 1.01f);
    Tap(1);  // 4 + 6: removed
    scene.AdvanceSeconds(0.3);
    EXPECT_EQ(At(0)->value, 0);
    EXPECT_FLOAT_EQ(digit->localScale().x, 1.0f);
}

TEST_F(CellTest, TheRemovalEffectShrinksTheHiddenBackgroundAndBursts) {
    Deal(3, {4, 5, 6});
    Cell* c = At(1);
    const engine::Vec3 where = c->node()->position();
    // The layer may already have children, so the burst is found by position: with n children
    // before, it is the new child at index n.
    const int before = gc->particleLayer->childCount();
    c->OnEliminate();
    ASSERT_EQ(gc->particleLayer->childCount(), before + 1);
    engine::Node* burst = gc->particleLayer->child(before);
    EXPECT_NEAR(burst->position().x, where.x, 0.01);
    EXPECT_NEAR(burst->position().y, where.y, 0.01);
    EXPECT_NEAR(burst->position().z, where.z - 1, 0.01);
    auto* ps = burst->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_TRUE(ps->IsPlaying());
    scene.AdvanceSeconds(0.05);
    // The background swells first: above full size at 0.05 s, then down to half size and fully
    // transparent by 0.45 s.
    EXPECT_GT(c->button->node()->localScale().x, 1.0f);
    scene.AdvanceSeconds(0.4);
    EXPECT_NEAR(c->button->node()->localScale().x, 0.5f, 1e-4);
    EXPECT_NEAR(c->buttonGroup->alpha, 0.0f, 1e-4);
    EXPECT_EQ(c->text->text, "5");  // the digit stays, greyed
    // The burst ends and removes itself.
    scene.AdvanceSeconds(1.5);
    EXPECT_EQ(gc->particleLayer->childCount(), before);
}

TEST_F(CellTest, TheBlockingMarkFadesInHoldsAndGoes) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    auto* image = c->blockErrorObj->GetComponent<engine::Image>();
    c->PlayBlockError();
    EXPECT_TRUE(c->blockErrorObj->activeSelf());
    EXPECT_NEAR(c->blockErrorObj->localScale().x, 0.8f, 1e-5);
    // The mark is active from the first moment but fully transparent, at 0.8 of its size. It is
    // opaque and full size by 0.45 s and inactive by 0.95 s.
    EXPECT_EQ(image->color, engine::Color(1, 1, 1, 0));
    scene.AdvanceSeconds(0.45);
    EXPECT_NEAR(image->color.a, 1.0f, 1e-4);
    EXPECT_NEAR(c->blockErrorObj->localScale().x, 1.0f, 1e-4);
    scene.AdvanceSeconds(0.5);
    EXPECT_FALSE(c->blockErrorObj->activeSelf());
}

TEST_F(CellTest, AHintFlashesTheHintColourAndReturns) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    const engine::Color rest = c->button->color;
    c->PlayHint();
    scene.AdvanceSeconds(0.15);
    // Shows that the flash happened; the final comparison alone would also hold for a hint that
    // did nothing.
    EXPECT_NE(c->button->color, rest);
    scene.AdvanceSeconds(0.2);
    EXPECT_EQ(c->button->color, rest);
}

TEST_F(CellTest, AnErrorShakeEndsOnTheRestingLook) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    // The picked colour and digit animation are set first, so the end of the shake has something
    // to undo: the colour must return to that of the cell's digit, 4, and the animator to its
    // default state.
    c->SetCellColor(gc->cellSelectedColor);
    c->textAnimator->Play(Cell::kSelectTextAnim);
    c->PlayError();
    scene.AdvanceSeconds(0.9);
    EXPECT_EQ(c->textAnimator->currentState(), Cell::kTextDefaultState);
    EXPECT_EQ(c->button->color, gc->cellColors[4]);
    // For a unit quaternion w is the cosine of half the angle, so 1 means no turn. The tolerance
    // of 1e-4 allows about 1.6 degrees.
    EXPECT_NEAR(c->node()->localRotation().w, 1.0f, 1e-4);
}

TEST_F(CellTest, AShakeShowsTheTilesEdgesForItsLengthAndAReusedViewHasNone) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    ASSERT_NE(c->sides, nullptr);
    // Both shakes share these checks, through a pointer to the member function.
    for (void (Cell::*shake)() : {&Cell::PlayError, &Cell::PlayHint}) {
        (c->*shake)();
        scene.AdvanceSeconds(0.1);
        // Edges instead of the edge-on fade, in a darker shade of the face.
        EXPECT_TRUE(c->sides->activeSelf());
        EXPECT_FALSE(c->node()->fadesEdgeOn);
        const auto* edge = c->sides->children()[0]->GetComponent<engine::Image>();
        EXPECT_LT(edge->color.r + edge->color.g + edge->color.b,
                  c->button->color.r + c->button->color.g + c->button->color.b);
        scene.AdvanceSeconds(0.5);
        // Turning in again fades as before.
        EXPECT_FALSE(c->sides->activeSelf());
        EXPECT_TRUE(c->node()->fadesEdgeOn);
    }
    // The view goes back to the pool after a shake has begun, so Create must hand it out with its
    // edges off and the edge-on fade on.
    c->PlayError();
    scene.AdvanceSeconds(0.1);
    Run(gc->EliminateAllRows());
    CellPool pool(gc->gridParent, gc->cellTemplate);
    ASSERT_EQ(pool.Create(), c->node());
    EXPECT_FALSE(c->sides->activeSelf());
    EXPECT_TRUE(c->node()->fadesEdgeOn);
}

TEST_F(CellTest, TheRowEffectFadesAndHidesTheView) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    c->PlayRowEliminate(0.3f);
    scene.AdvanceSeconds(0.05);
    EXPECT_GT(c->node()->localScale().x, 1.0f);
    EXPECT_TRUE(c->node()->activeSelf());
    scene.AdvanceSeconds(0.3);
    // Being inactive is what makes the view available again, as the pool hands out hidden views.
    EXPECT_FALSE(c->node()->activeSelf());
    EXPECT_NEAR(c->group->alpha, 0.0f, 1e-4);
}

TEST_F(CellTest, LabelsScaleWithTheCellWidth) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    // The scale is the cell's width over 200, so 0.5 stands for a width of 100; at 150 it becomes
    // 0.75.
    EXPECT_NEAR(c->labelContainer->localScale().x, 0.5f, 1e-5);
    EXPECT_NEAR(c->bottomLabelContainer->localScale().y, 0.5f, 1e-5);
    c->node()->SetSizeDelta({150, 150});
    // The labels are read only after a frame has run, which gives the view an update in which to
    // pick up the new width.
    scene.Frame(kDt);
    EXPECT_NEAR(c->labelContainer->localScale().x, 0.75f, 1e-5);
}

TEST_F(CellTest, AViewMadeDuringAFrameShowsItsDigitsAtTheCellsSizeInThatFrame) {
    std::vector<int> tall(9 * 30, 4);
    Deal(9, tall);
    ASSERT_EQ(gc->GetCellByIndex(0), nullptr);  // far above the window: no view
    // Views for the first rows, far above the window, until the pool has none hidden left and
    // a view is made anew.
    const int made = gc->gridParent->childCount();
    Cell* c = nullptr;
    // While the child count stays the same, MakeView has reused a hidden view; the first rise
    // means c is newly made. The limit of 90 tries ends the loop if that never happens, and the
    // assertion on the count then fails.
    for (int i = 0; i < 9 * 10 && gc->gridParent->childCount() == made; ++i)
        c = gc->MakeView(i);
    ASSERT_NE(c, nullptr);
    ASSERT_GT(gc->gridParent->childCount(), made);
    // Drawn before its first update, it must not show the template's digit size.
    const float s = c->node()->rect().width / 200.0f;
    EXPECT_NEAR(c->labelContainer->localScale().x, s, 1e-5);
    EXPECT_NEAR(c->bottomLabelContainer->localScale().x, s, 1e-5);
}

TEST_F(CellTest, ThePoolReusesTheFirstHiddenViewInChildOrder) {
    Deal(3, {4, 5, 6, 7});
    engine::Node* second = At(1)->node();
    engine::Node* fourth = At(3)->node();
    Run(gc->EliminateAllRows());
    // Two hidden views are needed to test the order: with one, any search would find it.
    for (engine::Node* n : {second, fourth})
        n->SetActive(false);
    // Show all views but these two.
    for (const auto& child : gc->gridParent->children())
        if (child.get() != second && child.get() != fourth) child->SetActive(true);
    CellPool pool(gc->gridParent, gc->cellTemplate);
    EXPECT_EQ(pool.Create(), second);
    EXPECT_TRUE(second->activeSelf());
    // One call takes one view; the other hidden one stays available.
    EXPECT_FALSE(fourth->activeSelf());
}

TEST_F(CellTest, AResetStopsTheEffectsBegunSinceTheViewsLastReset) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    // Reset twice running, the second has nothing left to stop.
    c->Reset();
    c->Reset();
    // A refused pick shakes the cell and recolours it when the shake ends: reset midway, neither
    // goes on.
    c->PlayError();
    scene.Frames(3);
    // The shake must really have turned the cell by now, or the reset would have nothing to prove.
    ASSERT_NE(c->node()->localRotation(), engine::Quat{});
    c->Reset();
    EXPECT_EQ(c->node()->localRotation(), engine::Quat{});
    scene.AdvanceSeconds(1.0);
    EXPECT_EQ(c->node()->localRotation(), engine::Quat{});
    // White is the reset look. Had the recolouring at the shake's end still run, the background
    // would have the colour of digit 4.
    EXPECT_EQ(c->button->color, engine::Color::White());
}

TEST_F(CellTest, AReusedViewComesBackWithTheRestingLook) {
    Deal(3, {4, 5, 6});
    Cell* c = At(0);
    // The view is given a picked look and a blocking mark before it is cleared, so that reuse has
    // several leftovers to remove.
    gc->OnCellClicked(At(0));
    c->PlayBlockError();
    Run(gc->EliminateAllRows());  // fades, shrinks and hides every view
    ASSERT_FALSE(c->node()->activeSelf());
    CellPool pool(gc->gridParent, gc->cellTemplate);
    ASSERT_EQ(pool.Create(), c->node());
    EXPECT_FLOAT_EQ(c->group->alpha, 1.0f);
    EXPECT_EQ(c->node()->localScale(), engine::Vec3(1, 1, 1));
    EXPECT_TRUE(c->button->node()->activeSelf());
    // Create gives no digit colour; the background stays white until a value is set.
    EXPECT_EQ(c->button->color, engine::Color::White());
    EXPECT_FLOAT_EQ(c->buttonGroup->alpha, 1.0f);
    EXPECT_EQ(c->button->node()->localScale(), engine::Vec3(1, 1, 1));
    EXPECT_EQ(c->text->color, engine::Color::White());
    EXPECT_FALSE(c->blockErrorObj->activeSelf());
    EXPECT_EQ(c->textAnimator->currentState(), Cell::kTextDefaultState);
    // Nothing left over from its old life changes it later.
    scene.AdvanceSeconds(1.0);
    EXPECT_TRUE(c->node()->activeSelf());
    EXPECT_EQ(c->button->color, engine::Color::White());
}

TEST_F(CellTest, ANewViewComesFromTheTemplateAsTheLastChild) {
    // The only cell dealt is on show, so the pool has to make a view instead of reusing one.
    Deal(3, {4});
    CellPool pool(gc->gridParent, gc->cellTemplate);
    engine::Node* made = pool.Create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSiblingIndex(), gc->gridParent->childCount() - 1);
    EXPECT_NE(made->GetComponent<Cell>(), nullptr);
}

}  // namespace
}  // namespace game
