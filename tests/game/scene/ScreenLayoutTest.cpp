// ScreenLayoutTest.cpp: the scene on screens of other shapes: targets a finger can hit, boards
// that span the width, the HUD below a notch, the board's window taking the spare height and the
// item bar above the home indicator, a change of shape while a board is in play, and the rankings'
// parts of the settings and the game-over card given room of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameFixture.h"
#include "game/Guide/GuideController.h"
#include "game/Online/OnlineController.h"
#include "game/ScoreController.h"
#include "game/scene/GuideScene.h"
#include "game/scene/SceneKit.h"

namespace game::testing {
namespace {

// World rectangle of a node (canvas units, y up).
engine::Rect WorldRect(const engine::Node* n) {
    engine::Vec3 c[4];
    n->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

bool Within(const engine::Node* hit, const engine::Node* control) {
    for (const engine::Node* n = hit; n; n = n->parent())
        if (n == control) return true;
    return false;
}

class ScreenLayoutTest : public GameFixture {
  protected:
    // A finger's pad at the edges of a square of `side` round the control's centre reaches it.
    void ExpectTarget(const std::string& name, float side) {
        SCOPED_TRACE(name);
        engine::Node* control = gs->controls.at(name);
        ASSERT_TRUE(control->activeInHierarchy());
        const engine::Vec2 c = Centre(control);
        const float h = side * 0.5f - 1;
        for (engine::Vec2 d : {engine::Vec2{-h, 0}, {h, 0}, {0, -h}, {0, h}})
            EXPECT_TRUE(Within(scene->input().Raycast(c + d), control))
                << "at " << d.x << ", " << d.y;
    }
    // The longest board of the rules' first stages in 9 columns: the window at its cap.
    void DealLong() { Deal(9, std::vector<int>(9 * 20, 1)); }
    engine::Node* Find(const char* path) { return scene->Find(path); }
};

// 44 CSS pixels on the narrowest phone tried (360 wide) is 132 canvas units.
TEST_F(ScreenLayoutTest, EveryControlTakesTapsOverAFingersWidth) {
    constexpr float kFinger = 132;
    static_assert(kit::kMinTarget >= kFinger);
    Launch();
    Frames(30);
    for (const char* name : {"agree", "disagree"})
        ExpectTarget(name, kFinger);
    LaunchPlaying();
    for (const char* name : {"settings", "tips", "expand", "hammer"})
        ExpectTarget(name, kFinger);
    Press("settings");
    Seconds(0.6);
    for (const char* name : {"audio", "vibrate", "restart", "close"})
        ExpectTarget(name, kFinger);
    Press("close");
    Seconds(0.6);
    gs->panels.finish->SetActive(true);
    Frames(1);
    ExpectTarget("finish", kFinger);
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f &&
           inner.yMin() >= outer.yMin() - 0.5f && inner.yMax() <= outer.yMax() + 0.5f;
}

// On the shortest canvas a screen gets, with the rankings on and the longest nickname: the
// settings card with every row fits, the account block holds the name and two buttons side by
// side that each take a finger; the game-over card makes room for its rank line between the
// stage and the restart button, and gives it back once the line goes.
TEST_F(ScreenLayoutTest, TheRankingsPartsHaveRoomOfTheirOwn) {
    Launch({{kRecordPath, R"({"privacyPass":true,"guideFinish":true,"tipsItemCount":3,)"
                          R"("hammerItemCount":3})"},
            {"/data/online.json",
             R"({"ranking":true,"nickname":"一二三四五六七八九十一二三四五六"})"}});
    Settle();
    Press("settings");
    Seconds(0.6);
    engine::Node* card = Find("Canvas/PanelLayer/SettingPanel/Card");
    ASSERT_NE(card, nullptr);
    const engine::Rect cardRect = WorldRect(card);
    EXPECT_TRUE(Inside(cardRect, {0, 0, 1080, 1920}));
    engine::Node* account = gs->online->views.accountRow;
    ASSERT_TRUE(account->activeInHierarchy());
    EXPECT_TRUE(Inside(WorldRect(account), cardRect));
    std::vector<const engine::Node*> rows;
    for (const auto& child : card->children())
        if (child->activeSelf() && child->name != "Face" && child->name != "Shadow")
            rows.push_back(child.get());
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_FALSE(Overlap(WorldRect(rows[i]), WorldRect(rows[j])))
                << rows[i]->name << " and " << rows[j]->name;
    const engine::Node* name = gs->online->views.accountName->node();
    engine::Node* rename = gs->controls.at("nickname");
    engine::Node* remove = gs->controls.at("rankdelete");
    for (const engine::Node* n :
         {name, static_cast<const engine::Node*>(rename), static_cast<const engine::Node*>(remove)})
        EXPECT_TRUE(Inside(WorldRect(n), WorldRect(account))) << n->name;
    EXPECT_FALSE(Overlap(WorldRect(rename), WorldRect(remove)));
    EXPECT_FALSE(Overlap(WorldRect(name), WorldRect(rename)));
    EXPECT_FALSE(Overlap(WorldRect(name), WorldRect(remove)));
    EXPECT_GE(WorldRect(name).width, 16 * gs->online->views.accountName->fontSize)
        << "the whole name in its room";
    EXPECT_GE(gs->online->views.accountName->fontSize, 30);
    for (const char* control : {"nickname", "rankdelete"})
        ExpectTarget(control, 132);
    Press("close");
    Seconds(0.6);

    engine::Node* finishCard = gs->panels.finish->Find("Card");
    const engine::Vec2 rulesSize = finishCard->sizeDelta();
    const engine::Vec2 rulesRestart = finishCard->Find("Restart")->anchoredPosition();
    const engine::Vec2 rulesTitle = finishCard->Find("Title")->anchoredPosition();
    Score()->gameOver.Emit(false);
    Seconds(3);
    engine::Label* line = gs->online->views.finishLine;
    ASSERT_TRUE(line->node()->activeInHierarchy()) << "a game begun with no run says so";
    const engine::Rect lineRect = WorldRect(line->node());
    const engine::Rect stage = WorldRect(finishCard->Find("Stage"));
    const engine::Rect restart = WorldRect(finishCard->Find("Restart"));
    EXPECT_GE(stage.yMin() - lineRect.yMax(), 20);
    EXPECT_GE(lineRect.yMin() - restart.yMax(), 20);
    EXPECT_TRUE(Inside(lineRect, WorldRect(finishCard)));
    EXPECT_TRUE(Inside(WorldRect(gs->controls.at("finishranks")), WorldRect(finishCard)));
    // Beside the title's letters (Chinese characters, each as wide as the type is large).
    const engine::Label* title = finishCard->Find("Title")->GetComponent<engine::Label>();
    size_t letters = 0;
    for (unsigned char c : title->text)
        letters += (c & 0xC0) != 0x80;
    EXPECT_GT(WorldRect(gs->controls.at("finishranks")).xMin(),
              WorldRect(title->node()).center().x + 0.5f * letters * title->fontSize + 20);
    // With the rankings off the next card is the rules' own again.
    gs->online->OnRankingSwitch(false);
    Press("finish");
    Seconds(4);
    Score()->gameOver.Emit(false);
    Seconds(3);
    EXPECT_FALSE(line->node()->activeSelf());
    EXPECT_EQ(finishCard->sizeDelta(), rulesSize);
    EXPECT_EQ(finishCard->Find("Restart")->anchoredPosition(), rulesRestart);
    EXPECT_EQ(finishCard->Find("Title")->anchoredPosition(), rulesTitle);
}

TEST_F(ScreenLayoutTest, SixAndNineColumnBoardsSpanTheSameWidth) {
    LaunchPlaying();
    EXPECT_EQ(Board()->cols, 6);
    const float six = WorldRect(Board()->boardRectTransform).width;
    const float sixCell = Board()->cellSize;
    DealLong();
    EXPECT_NEAR(WorldRect(Board()->boardRectTransform).width, six, 0.5f);
    EXPECT_NEAR(six, 1000, 0.5f);
    EXPECT_NEAR(sixCell, (1000 - 10) / 6.0f - 10, 1e-3f);
    EXPECT_NEAR(Board()->cellSize, 100, 1e-3f);
    // A narrow board grows its cells, to a cap short of giant ones.
    Deal(3, {1, 2, 3, 4, 5, 6});
    EXPECT_NEAR(Board()->cellSize, 240, 1e-3f);
    EXPECT_NEAR(WorldRect(Board()->boardRectTransform).width, 760, 0.5f);
}

// The tutorial's first board on the phones and the desktop window: it spans most of the width,
// stands whole on the screen under its guide line, and the hand points at the first cell of the
// pair near its lower right corner, clear of the digit in its middle.
TEST_F(ScreenLayoutTest, TheTutorialsFirstBoardFillsEachScreenAndTheHandLeavesItsDigitInSight) {
    const struct {
        const char* device;
        float height;
        engine::SafeInsets insets;
    } screens[] = {{"390x844@3", 2337, {130, 94, 0, 0}},
                   {"360x740@2", 2220, {72, 0, 0, 0}},
                   {"412x915@2.625", 2398, {63, 0, 0, 0}},
                   {"820x1180@2", 1554, {63, 50, 0, 0}},
                   {"desktop 540x960", 1920, {}}};
    for (const auto& sc : screens) {
        SCOPED_TRACE(sc.device);
        screen = {{{1080, sc.height}, sc.insets}};
        Launch({{kRecordPath, R"({"privacyPass":true})"}});
        double end = scene->time().time + 10;
        while (gs->guideController->currentCellIndex != 3 && scene->time().time < end)
            Frames(1);
        ASSERT_EQ(gs->guideController->currentCellIndex, 3);
        Seconds(0.5);
        const engine::Rect board = WorldRect(Board()->boardRectTransform);
        EXPECT_GT(board.width / 1080, 0.66f);
        EXPECT_LT(board.width / 1080, 0.8f);
        EXPECT_GE(board.yMin(), sc.insets.bottom + 100);
        EXPECT_LE(board.yMax(), WorldRect(gs->guideText->node()).yMin());
        EXPECT_LE(WorldRect(gs->guideText->node()).yMax(), sc.height - sc.insets.top);

        const engine::Rect cell = WorldRect(Board()->GetCellByIndex(3)->node());
        const engine::Vec3 hand = gs->guideHand->position();
        const engine::Vec2 tip{hand.x + kHandTipOffset.x, hand.y + kHandTipOffset.y};
        const engine::Vec2 mid = cell.center();
        EXPECT_TRUE(cell.Contains(tip)) << tip.x << ", " << tip.y;
        // The digit takes about the middle third of the cell's width and two fifths of its height.
        EXPECT_GT(tip.x - mid.x, 0.22f * cell.width);
        EXPECT_LT(tip.y - mid.y, -0.25f * cell.height);
    }
}

// A 390 x 844 phone: a canvas 2,338 units tall, its top 130 units under a notch and its bottom
// 94 units under the home indicator.
TEST_F(ScreenLayoutTest, ATallPhoneWithANotchKeepsTheHudAndTheItemBarClearOfBothEdges) {
    const engine::SafeInsets insets{130, 94, 0, 0};
    screen = {{{1080, 2338}, insets}};
    LaunchPlaying();
    DealLong();
    const float top = 2338 - insets.top;
    for (const char* path : {"Canvas/HudLayer/TopStageArea", "Canvas/HudLayer/SettingsButton",
                             "Canvas/HudLayer/TopScore"}) {
        engine::Node* n = Find(path);
        ASSERT_NE(n, nullptr) << path;
        EXPECT_LE(WorldRect(n).yMax(), top) << path;
    }
    // As far below the covered edge as on the reference canvas below its top.
    EXPECT_NEAR(WorldRect(Find("Canvas/HudLayer/SettingsButton")).yMax(), top - 84 + 56, 0.5f);
    // The window takes the spare height less both covered edges.
    EXPECT_NEAR(Board()->BoardHeight(), 1100 + (2338 - 1920) - 130 - 94, 0.5f);
    Seconds(1);
    const engine::Rect window = WorldRect(Board()->boardRectTransform);
    const engine::Rect score = WorldRect(gs->scoreContainer);
    EXPECT_GE(score.yMin() - window.yMax(), 99 - 0.5f);  // the window stays under the score
    const engine::Rect bar = WorldRect(Find("Canvas/HudLayer/ItemBar"));
    EXPECT_GE(bar.yMin(), insets.bottom);
    EXPECT_LT(bar.yMax(), window.yMin());
    // A window over half the screen's height: more rows than on the reference canvas.
    EXPECT_GT(window.height / 2338, 0.55f);
}

// The phone turns or the window is resized while a long board is in play: the window's cap and
// its place follow, and back on the reference screen everything is where it was.
TEST_F(ScreenLayoutTest, AChangeOfShapeInPlayRefitsAndComesBack) {
    LaunchPlaying();
    DealLong();
    const engine::Rect window = WorldRect(Board()->boardRectTransform);
    const engine::Rect gear = WorldRect(gs->controls.at("settings"));
    EXPECT_NEAR(window.height, 1100, 0.5f);
    scene->SetScreen({1080, 2340}, {100, 0, 0, 0});
    Seconds(1.5);
    EXPECT_NEAR(WorldRect(Board()->boardRectTransform).height, 1100 + 420 - 100, 0.5f);
    EXPECT_NEAR(WorldRect(gs->controls.at("settings")).yMax(), 2340 - 100 - 28, 0.5f);
    scene->SetScreen({1080, 1920}, {});
    Seconds(1.5);
    const engine::Rect back = WorldRect(Board()->boardRectTransform);
    EXPECT_NEAR(back.y, window.y, 0.5f);
    EXPECT_NEAR(back.height, window.height, 0.5f);
    EXPECT_NEAR(WorldRect(gs->controls.at("settings")).y, gear.y, 0.5f);
    // Taps land where the cells are drawn: the last two 1s of the board go as a pair.
    auto digits = [&] {
        int n = 0;
        for (int v : Values())
            n += v != 0;
        return n;
    };
    const int before = digits();
    Tap(Board()->TotalCells() - 1);
    Tap(Board()->TotalCells() - 2);
    Seconds(1);
    EXPECT_EQ(digits(), before - 2);
}

}  // namespace
}  // namespace game::testing
