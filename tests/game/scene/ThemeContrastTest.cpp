// ThemeContrastTest.cpp: every text colour of the palette against the colours it is drawn on
// meets WCAG AA (4.5:1), and the greyed digit of an emptied place stays visible (3:1).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Widget/DigitContrast.h"
#include "game/scene/HudTheme.h"
#include "game/scene/Theme.h"

namespace {

using engine::Color;

float Ratio(Color a, Color b) {
    const float la = game::DigitContrast::Luminance(a), lb = game::DigitContrast::Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Blends a translucent colour onto one taken as opaque, channel by channel: 0.2 at alpha 0.75 over
// 0.6 gives 0.15 + 0.15 = 0.3. The result is opaque, so it can serve as a background for Ratio.
Color Over(Color top, Color below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
            top.b * a + below.b * (1 - a), 1};
}

// The darker lip along a cell's or button's bottom edge (shapes::RaisedRect's shade).
Color Lip(Color c) {
    // A channel of 0.5 becomes 0.36. The factor is written out here, so a change to the drawn
    // shade has to be repeated.
    return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, 1};
}

TEST(ThemeContrast, TextAndDigitsMeetAaOnWhatTheyAreDrawnOn) {
    using namespace game;
    // One text colour on one opaque background, with the lowest ratio allowed; `what` names the
    // pair when it fails.
    struct Pair {
        const char* what;
        Color text, background;
        float min;
    };
    std::vector<Pair> pairs;
    // Entry 0 is left out. Each other cell colour is checked twice, plain and darkened, because a
    // digit may lie over both.
    for (size_t v = 1; v < theme::kCellColors.size(); ++v) {
        pairs.push_back({"white digit", theme::kDigit, theme::kCellColors[v], 4.5f});
        pairs.push_back(
            {"white digit on the lip", theme::kDigit, Lip(theme::kCellColors[v]), 4.5f});
    }
    // The plate and the dim are blended onto the background first, since the text is read against
    // the mix.
    const Color guidePlate = Over(theme::kGuidePlate, theme::kBackground);
    const Color dimmedBackground = Over(hud::kDim, theme::kBackground);
    // Listed by hand: a new text colour is checked only once its pair is added here.
    pairs.insert(pairs.end(),
                 {
                     {"picked digit", theme::kDigitOnLight, theme::kCellSelected, 4.5f},
                     {"hinted digit", theme::kDigitOnLight, theme::kTipsSelected, 4.5f},
                     {"emptied place", Color(0.5f, 0.5f, 0.5f, 1), theme::kBackground, 3.0f},
                     {"guide text", theme::kGuideText, guidePlate, 4.5f},
                     {"title", hud::kText, theme::kBackground, 4.5f},
                     {"score", hud::kText, hud::kCardColor, 4.5f},
                     {"score caption", hud::kMutedText, hud::kCardColor, 4.5f},
                     {"final score", hud::kScoreGold, hud::kCardColor, 4.5f},
                     {"floating points", hud::kScoreGold, theme::kBackground, 4.5f},
                     {"new-best stamp", hud::kStamp, hud::kCardColor, 4.5f},
                     {"button caption", hud::kText, hud::kButtonColor, 4.5f},
                     {"accent button caption", hud::kText, hud::kAccent, 4.5f},
                     {"decline caption", hud::kText, hud::kDecline, 4.5f},
                     {"badge number", hud::kText, hud::kBadge, 4.5f},
                     {"exhausted badge", hud::kText, hud::kExhausted, 4.5f},
                     {"item glyph", hud::kText, hud::kIconColor, 4.5f},
                     {"stage number, reached", hud::kText, hud::kStageUnlock, 4.5f},
                     {"stage number, ahead", hud::kText, hud::kStageWell, 4.5f},
                     {"panel text over the dim", hud::kText, dimmedBackground, 4.5f},
                 });
    // A failed pair does not stop the loop, so one run reports every colour that falls short. A
    // ratio exactly at the minimum passes.
    for (const Pair& p : pairs) {
        const float r = Ratio(p.text, p.background);
        EXPECT_GE(r, p.min) << p.what << ": " << r << ":1";
    }
}

}  // namespace
