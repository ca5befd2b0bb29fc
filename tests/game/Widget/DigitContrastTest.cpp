// DigitContrastTest.cpp: the digit stays readable on every colour a cell takes (the nine digit
// colours, the selection and the hint), follows a tap and its end, and leaves an emptied cell's
// grey digit alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/UI.h"
#include "game/BoardTestSupport.h"
#include "game/Cell.h"
#include "game/Widget/DigitContrast.h"
#include "game/scene/Theme.h"

namespace game {
namespace {

// Contrast ratio of two colours, 1 (none) .. 21 (black on white).
float Contrast(engine::Color a, engine::Color b) {
    float la = DigitContrast::Luminance(a) + 0.05f, lb = DigitContrast::Luminance(b) + 0.05f;
    return la > lb ? la / lb : lb / la;
}

TEST(DigitContrast, EveryCellColourKeepsItsDigitReadable) {
    struct Case {
        std::string name;
        engine::Color background;
        bool darkDigit;
    };
    std::vector<Case> cases;
    for (int v = 1; v <= 9; ++v)
        cases.push_back(
            {"digit " + std::to_string(v), theme::kCellColors[static_cast<size_t>(v)], false});
    cases.push_back({"selected", theme::kCellSelected, true});
    cases.push_back({"hinted", theme::kTipsSelected, true});
    for (const Case& c : cases) {
        const float w = DigitContrast::DarkWeight(c.background);
        EXPECT_FLOAT_EQ(w, c.darkDigit ? 1.0f : 0.0f) << c.name;
        const engine::Color digit = c.darkDigit ? theme::kDigitOnLight : theme::kDigit;
        EXPECT_GE(Contrast(digit, c.background), 4.5f) << c.name;
    }
}

TEST(DigitContrast, SelectionAndHintStandApartFromTheDigitsAndEachOther) {
    // Apart in lightness from every digit colour, so no colour vision mistakes them for one.
    for (int v = 1; v <= 9; ++v) {
        const engine::Color digit = theme::kCellColors[static_cast<size_t>(v)];
        EXPECT_GE(Contrast(theme::kCellSelected, digit), 2.5f) << v;
        EXPECT_GE(Contrast(theme::kTipsSelected, digit), 2.5f) << v;
    }
    // Alike in lightness, so apart in hue: warm (red over blue) against cool (blue over red).
    EXPECT_GT(theme::kCellSelected.r, theme::kCellSelected.b + 0.5f);
    EXPECT_GT(theme::kTipsSelected.b, theme::kTipsSelected.r + 0.3f);
}

TEST(DigitContrast, TheBlendIsGradualAndMonotonic) {
    // From black to white through grey: never back towards the light digit.
    float last = 0;
    bool between = false;
    for (int i = 0; i <= 100; ++i) {
        const float g = static_cast<float>(i) / 100.0f;
        const float w = DigitContrast::DarkWeight({g, g, g, 1});
        EXPECT_GE(w, last);
        between = between || (w > 0.1f && w < 0.9f);
        last = w;
    }
    EXPECT_TRUE(between);  // no jump from one digit colour to the other
    EXPECT_FLOAT_EQ(last, 1.0f);
}

class DigitContrastBoard : public test::BoardTest {};

TEST_F(DigitContrastBoard, ATappedCellDarkensItsDigitUntilItIsLetGo) {
    Deal(3, {1, 2, 3, 4, 5, 6});
    Cell* c = At(1);
    auto* contrast = c->node()->GetComponent<DigitContrast>();
    ASSERT_NE(contrast, nullptr);
    EXPECT_EQ(c->text->color, theme::kDigit);
    EXPECT_EQ(c->bottomText->color, theme::kDigitShadow);
    Tap(1);
    scene.AdvanceSeconds(0.6);
    ASSERT_EQ(c->button->color, theme::kCellSelected);
    EXPECT_EQ(c->text->color, theme::kDigitOnLight);
    EXPECT_FLOAT_EQ(c->bottomText->color.a, 0.0f);  // no shadow under a dark digit
    Tap(2);  // a cell it does not pair with: the selection moves on
    scene.AdvanceSeconds(0.6);
    ASSERT_EQ(c->button->color, theme::kCellColors[2]);
    EXPECT_EQ(c->text->color, theme::kDigit);
    EXPECT_EQ(c->bottomText->color, theme::kDigitShadow);
}

TEST_F(DigitContrastBoard, AnEmptiedCellKeepsItsGreyDigitOverTheUsualShadow) {
    Deal(3, {5, 5, 3, 4, 6, 7});
    Tap(0);
    scene.AdvanceSeconds(0.6);
    ASSERT_EQ(At(0)->text->color, theme::kDigitOnLight);
    Tap(1);  // the pair goes; the first cell was light for a while, the second only just
    scene.AdvanceSeconds(0.6);
    for (int i : {0, 1}) {
        ASSERT_EQ(At(i)->value, 0) << i;
        EXPECT_EQ(At(i)->text->color, engine::Color(0.5f, 0.5f, 0.5f, 1)) << i;
        EXPECT_EQ(At(i)->bottomText->color, theme::kDigitShadow) << i;
    }
}

}  // namespace
}  // namespace game
