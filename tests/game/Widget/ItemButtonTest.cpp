// ItemButtonTest.cpp: the count badge's timeline: one step every 0.2 s with a pulse, the
// exhausted badge, and a switched-off button catching up when it is shown.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/Widget/ExpandItemButtonDecorator.h"
#include "game/Widget/ItemButton.h"

using namespace game;

namespace {

// A button with its badge, label and icon wired by hand in a scene, all references set before the
// first frame runs. Tests call SetItem or UseItem, advance the scene, then read the label's text,
// the icon's alpha and the badge's scale.
class ItemButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Node* n = scene.canvas()->AddChild("Button");
        engine::Node* badge = n->AddChild("Badge");
        number = badge->AddComponent<engine::Label>();
        engine::Node* ad = badge->AddChild("Ad");
        icon = ad->AddComponent<engine::Image>();
        icon->color.a = 0;
        button = n->AddComponent<ItemButton>();
        button->itemCountTransform = badge;
        button->numberText = number;
        button->adIcon = icon;
        button->Decorator = std::make_unique<ExpandItemButtonDecorator>();
        scene.Frames(1);
    }
    // The label after every frame for `seconds`, with the time it first showed each text.
    struct Shown {
        double time;
        std::string text;
    };
    // Records only changes: the text on the label at the call is the baseline and is not reported.
    // Times count from the call and are read after each frame, so a change can show up to a frame
    // late.
    std::vector<Shown> Watch(double seconds) {
        std::vector<Shown> out;
        const double start = scene.time().time;
        std::string last = number->text;
        // The small slack keeps rounding in the summed frame times from adding one more frame at
        // the end.
        while (scene.time().time < start + seconds - 1e-6) {
            scene.Frames(1);
            if (number->text != last) {
                last = number->text;
                out.push_back({scene.time().time - start, number->text});
            }
            // Carried over from one call to the next, so it holds the highest scale seen in the
            // whole test.
            maxScale = std::max(maxScale, button->itemCountTransform->localScale().x);
        }
        return out;
    }
    engine::Scene scene;
    ItemButton* button = nullptr;
    engine::Label* number = nullptr;
    engine::Image* icon = nullptr;
    float maxScale = 0;
};

// One frame at 60 per second plus rounding slack. The tests allow two, about 0.033 s, far less
// than the 0.2 s between steps, so a step cannot pass for its neighbour.
constexpr double kFrame = 1.0 / 60.0 + 1e-6;

TEST_F(ItemButtonTest, SettingThreeCountsUpOneStepAtATimeWithAPulse) {
    button->SetItem(3);
    EXPECT_EQ(button->GetItemCount(), 3);  // stored at once; the label trails
    // Each number appears halfway through its 0.2 s step, at 0.1, 0.3 and 0.5 s, so a 0.6 s watch
    // must hold exactly three changes.
    std::vector<Shown> s = Watch(0.6);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].text, "1");
    EXPECT_EQ(s[1].text, "2");
    EXPECT_EQ(s[2].text, "3");
    EXPECT_NEAR(s[0].time, 0.1, 2 * kFrame);
    EXPECT_NEAR(s[1].time, 0.3, 2 * kFrame);
    EXPECT_NEAR(s[2].time, 0.5, 2 * kFrame);
    // Sampling once a frame can miss the exact top of the pulse, so the peak need only pass 1.15,
    // yet may not exceed 1.2.
    EXPECT_GT(maxScale, 1.15f);
    EXPECT_LE(maxScale, 1.2f + 1e-4f);
    scene.AdvanceSeconds(0.3);
    EXPECT_NEAR(button->itemCountTransform->localScale().x, 1.0f, 1e-4f);
    // The number the badge has reached, kept apart from the stored count; the two agree once the
    // counting ends.
    EXPECT_EQ(button->count, 3);
    EXPECT_FLOAT_EQ(icon->color.a, 0);
}

TEST_F(ItemButtonTest, UsingTheLastOneShowsZeroThenTheExhaustedBadge) {
    button->SetItem(1);
    scene.AdvanceSeconds(1.0);
    ASSERT_EQ(number->text, "1");
    EXPECT_TRUE(button->UseItem());
    EXPECT_EQ(button->GetItemCount(), 0);
    EXPECT_TRUE(button->IsExhausted());
    // One step from 1 to 0: "0" shows halfway through it, and the exhausted text follows when the
    // step ends at 0.2 s.
    std::vector<Shown> s = Watch(0.25);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].text, "0");
    EXPECT_NEAR(s[0].time, 0.1, 2 * kFrame);
    EXPECT_EQ(s[1].text, "+3");
    EXPECT_NEAR(s[1].time, 0.2, 2 * kFrame);
    scene.AdvanceSeconds(0.6);
    EXPECT_FLOAT_EQ(icon->color.a, 1);
    // Exhausted: refused, nothing changes.
    EXPECT_FALSE(button->UseItem());
    EXPECT_EQ(button->GetItemCount(), 0);
    scene.AdvanceSeconds(0.5);
    EXPECT_EQ(number->text, "+3");
    // A new count replaces the badge and fades the icon out when it ends.
    button->SetItem(2);
    // Between the two steps: "1" is due at 0.1 s and "2" at 0.3 s.
    scene.AdvanceSeconds(0.2);
    EXPECT_EQ(number->text, "1");
    scene.AdvanceSeconds(0.8);
    EXPECT_EQ(number->text, "2");
    EXPECT_FLOAT_EQ(icon->color.a, 0);
}

TEST_F(ItemButtonTest, ANewCountTakesOverFromTheNumberShown) {
    // A second count while the first runs: each used to write its own numbers, so the badge ran
    // past the stored count and back.
    struct Case {
        int next;
        std::vector<std::string> texts;
    } cases[] = {{4, {"1", "2", "3", "4"}}, {2, {"1", "2"}}, {1, {"1", "2", "1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("then " + std::to_string(c.next));
        // Puts the shown number back to 0, so SetItem(0) has nothing to count and every case
        // starts from the settled exhausted badge.
        button->count = 0;
        button->SetItem(0);
        scene.AdvanceSeconds(0.5);
        button->SetItem(5);
        std::vector<Shown> s = Watch(0.35);  // 1 and 2 shown
        // Counting goes on from the 2 on the label: a target of 4 adds "3" and "4", 2 adds
        // nothing, and 1 steps back to "1".
        button->SetItem(c.next);
        for (const Shown& later : Watch(2.0))
            s.push_back(later);
        std::vector<std::string> texts;
        for (const Shown& e : s)
            texts.push_back(e.text);
        // The lists start at "1", so the "0" that replaces "+3" must be on the label before Watch
        // takes its baseline.
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(button->count, c.next);
    }
}

TEST_F(ItemButtonTest, CountingUpFromTheExhaustedBadgeLeavesItAtOnce) {
    button->SetItem(0);
    scene.AdvanceSeconds(1.0);
    ASSERT_EQ(number->text, "+3");
    ASSERT_FLOAT_EQ(icon->color.a, 1);
    button->SetItem(3);
    scene.Frames(1);
    EXPECT_EQ(number->text, "0");  // the count's own start, not the exhausted face
    std::vector<Shown> s = Watch(0.7);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].text, "1");
    EXPECT_EQ(s[2].text, "3");
    EXPECT_FLOAT_EQ(icon->color.a, 0);
    // Gone before the first number shows.
    button->SetItem(0);
    // Three steps down take 0.6 s; the rest lets the icon fade in, so the fade-out below starts
    // from a settled badge.
    scene.AdvanceSeconds(2.0);
    button->SetItem(2);
    scene.AdvanceSeconds(0.12);
    EXPECT_LT(icon->color.a, 0.05f);
}

TEST_F(ItemButtonTest, WithoutAnExhaustedBadgeZeroShowsAsZero) {
    button->adAddCount = 0;
    button->SetItem(1);
    scene.AdvanceSeconds(0.5);
    button->UseItem();
    scene.AdvanceSeconds(1.0);
    EXPECT_EQ(number->text, "0");
    EXPECT_FLOAT_EQ(icon->color.a, 0);
}

TEST_F(ItemButtonTest, ASwitchedOffButtonStoresAndCatchesUpWhenShown) {
    button->SetItem(2);
    scene.AdvanceSeconds(1.0);
    button->node()->SetActive(false);
    button->SetItem(5);
    EXPECT_EQ(button->GetItemCount(), 5);
    scene.AdvanceSeconds(1.0);
    EXPECT_EQ(number->text, "2");  // frozen while off
    button->node()->SetActive(true);
    // Counting resumes from the frozen 2, not from 0, so three steps reach 5.
    std::vector<Shown> s = Watch(0.7);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].text, "3");
    EXPECT_EQ(s[2].text, "5");
}

TEST_F(ItemButtonTest, SettingTheShownCountOnlyRefreshesTheBadgeAFrameLater) {
    button->SetItem(0);  // shown 0, stored 0: exhausted
    EXPECT_EQ(number->text, "");
    scene.Frames(1);
    EXPECT_EQ(number->text, "+3");
    EXPECT_EQ(button->count, 0);
}

TEST_F(ItemButtonTest, ACountMoreStepsAwayThanAnIntHoldsStillStepsOneAtATime) {
    // From 0 this is 2147483648 steps, one more than INT_MAX, so a distance held in an int would
    // overflow. Only the first two steps are watched.
    button->SetItem(INT_MIN);
    std::vector<Shown> s = Watch(0.35);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].text, "-1");
    EXPECT_NEAR(s[0].time, 0.1, 2 * kFrame);
    EXPECT_EQ(s[1].text, "-2");
}

}  // namespace
