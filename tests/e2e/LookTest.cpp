// LookTest.cpp: screenshots on SDL's offscreen driver show round corners where the panels and
// badges have them, a picked cell that lights up with a dark digit, and none of the collisions
// a player saw: the new-best pill on the score, the guide line cut by the settings card, the
// item bar rising between stages, rows drawn past the board window's edges.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Run.h"
#include "game/scene/HudTheme.h"
#include "game/scene/Theme.h"

namespace {

using Json = nlohmann::json;
using engine::Color;

// A 540 x 960 screenshot read through canvas coordinates (1080 x 1920, y up).
class Shot {
  public:
    explicit Shot(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Shot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;
    bool ok() const { return surface_ && surface_->w == 540 && surface_->h == 960; }
    // Canvas rows (y up, 2 units a pixel) from top to bottom at which `match` holds for some
    // pixel of the canvas columns x0..x1.
    template <class Match>
    std::vector<double> Rows(double x0, double x1, double y0, double y1, Match&& match) const {
        std::vector<double> rows;
        for (double y = y1; y >= y0; y -= 2)
            for (double x = x0; x <= x1; x += 2)
                if (match(At(x, y))) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    const uint8_t* At(double cx, double cy) const {
        // Points on the canvas's edges round to the nearest pixel inside it.
        const int px = std::clamp(static_cast<int>(std::lround(cx * 0.5)), 0, surface_->w - 1);
        const int py =
            std::clamp(static_cast<int>(std::lround((1920 - cy) * 0.5)), 0, surface_->h - 1);
        return static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch + px * 4;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult Near(const uint8_t* p, Color c, int tolerance = 10) {
    const int want[3] = {static_cast<int>(std::lround(c.r * 255)),
                         static_cast<int>(std::lround(c.g * 255)),
                         static_cast<int>(std::lround(c.b * 255))};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ") want ("
                   << want[0] << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

Color Over(Color top, Color below) {
    const float a = top.a;
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a),
            top.b * a + below.b * (1 - a), 1};
}

e2e::Result Shoot(const e2e::TempDir& dir, const std::string& script) {
    return e2e::Execute({"--no-network", "--seed", "7", "--data-dir", dir.path(), "--script",
                         dir.Write("s.txt", script)},
                        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
}

TEST(Look, TheConsentCardHasRoundCornersAtItsSize) {
    e2e::TempDir dir;  // a first launch: the consent panel
    const std::string png = dir.File("consent.png");
    e2e::Result r = Shoot(dir, "wait 1.5\nscreenshot " + png + "\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Shot shot(png);
    ASSERT_TRUE(shot.ok()) << IMG_GetError();
    using namespace game::hud;
    const Color backdrop = Over(kDim, game::theme::kBackground);
    // The card is 880 x 860 in the middle of the canvas; its corners are kCardRadius round.
    const double left = 100, right = 980, bottom = 530, top = 1390;
    const double cut = 4;                     // just inside the corner of the box: rounded away
    const double in = kCardRadius * 0.4 + 2;  // along the diagonal, inside the arc
    struct Corner {
        double x, y, dx, dy;
    } corners[] = {
        {left, top, 1, -1}, {right, top, -1, -1}, {left, bottom, 1, 1}, {right, bottom, -1, 1}};
    for (const Corner& c : corners) {
        EXPECT_TRUE(Near(shot.At(c.x + c.dx * cut, c.y + c.dy * cut), backdrop))
            << "corner " << c.x << "," << c.y;
        EXPECT_TRUE(Near(shot.At(c.x + c.dx * in, c.y + c.dy * in), kCardColor))
            << "corner " << c.x << "," << c.y;
    }
    // The straight edges run right up to the corners' arcs.
    EXPECT_TRUE(Near(shot.At(left + 4, 960), kCardColor));
    EXPECT_TRUE(Near(shot.At(540, top - 4), kCardColor));
    EXPECT_TRUE(Near(shot.At(left + 4, top - kCardRadius - 4), kCardColor));
}

TEST(Look, APickedCellLightsUpWithADarkDigitAndTheBadgeIsAPill) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    const std::string picked = dir.File("picked.png"), badge = dir.File("badge.png");
    e2e::Result r =
        Shoot(dir, "wait 4\ndeal 6 1 2 3 4 5 6\nwait 1\ntap 1\nwait 0.6\nscreenshot " + picked +
                       "\nstate\n"
                       "deal 2 5 5\ntap 0\ntap 1\nwait 5\nscreenshot " +
                       badge + "\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    ASSERT_EQ(state["selected"], 1);
    {
        Shot shot(picked);
        ASSERT_TRUE(shot.ok()) << IMG_GetError();
        const double cx = state["cellCenters"][1][0], cy = state["cellCenters"][1][1];
        EXPECT_TRUE(Near(shot.At(cx - 36, cy + 36), game::theme::kCellSelected, 12));
        // The digit is dark, and nothing white is left on the cell.
        int dark = 0, white = 0;
        for (double dy = -30; dy <= 30; dy += 2)
            for (double dx = -30; dx <= 30; dx += 2) {
                const uint8_t* p = shot.At(cx + dx, cy + dy);
                if (Near(p, game::theme::kDigitOnLight, 24)) ++dark;
                if (p[0] > 230 && p[1] > 230 && p[2] > 230) ++white;
            }
        EXPECT_GT(dark, 10);
        EXPECT_EQ(white, 0);
        // Its neighbour keeps its colour and its white digit.
        const double nx = state["cellCenters"][0][0], ny = state["cellCenters"][0][1];
        EXPECT_TRUE(Near(shot.At(nx - 36, ny + 36), game::theme::kCellColors[1], 12));
    }
    {
        // The multiplier badge after the first stage: 130 x 64 with half-round ends, on the
        // score block, inside its right end.
        Shot shot(badge);
        ASSERT_TRUE(shot.ok()) << IMG_GetError();
        using namespace game::hud;
        const double x = 540 + kMultiplierX, y = 960 + kScoreBlockY - 6;
        const double left = x - 65, right = x + 65, top = y + 32, bottom = y - 32;
        for (double ex : {left + 5, right - 5})
            for (double ey : {top - 5, bottom + 5})
                EXPECT_TRUE(Near(shot.At(ex, ey), kCardColor)) << ex << "," << ey;
        EXPECT_TRUE(Near(shot.At(left + 4, y), kBadge));
        EXPECT_TRUE(Near(shot.At(right - 4, y), kBadge));
        EXPECT_TRUE(Near(shot.At(x - 40, top - 4), kBadge));
    }
}

bool Is(const uint8_t* p, Color c, int tolerance = 10) {
    return Near(p, c, tolerance);
}

TEST(Look, TheNewBestPillStaysClearOfTheCountingScore) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    const std::string shown = dir.File("pill_shown.png"), risen = dir.File("pill_risen.png");
    // No pair and no expansion left after one removal: game over with a new best of 1. The
    // pill appears when the card's animation ends and rises for half a second.
    std::string script = "wait 4\ndeal 4 1 2 3 4\n";
    for (int i = 0; i < 5; ++i)
        script += "press expand\nwait 2.5\n";
    script += "deal 3 5 5 1 2 4 2\ntap 0\ntap 1\nwait 1.95\nscreenshot " + shown +
              "\nwait 1.5\nscreenshot " + risen + "\nstate\nquit\n";
    e2e::Result r = Shoot(dir, script);
    ASSERT_EQ(r.status, 0) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    ASSERT_TRUE(state["panels"]["finish"].get<bool>());
    ASSERT_EQ(state["highScore"], 1);
    using namespace game::hud;
    for (const std::string& png : {shown, risen}) {
        Shot shot(png);
        ASSERT_TRUE(shot.ok()) << IMG_GetError();
        // The middle of the card, above its best and stage lines.
        const auto pill =
            shot.Rows(400, 680, 900, 1400, [](const uint8_t* p) { return Is(p, kBadge); });
        const auto gold =
            shot.Rows(400, 680, 900, 1400, [](const uint8_t* p) { return Is(p, kScoreGold, 24); });
        ASSERT_FALSE(pill.empty()) << png;
        ASSERT_FALSE(gold.empty()) << png;
        // Rows run from the top down: the pill's lowest row above the digits' highest.
        EXPECT_GT(pill.back(), gold.front() + 6) << png;
    }
    e2e::KeepScreenshot(shown, "game_over_new_best.png");
}

TEST(Look, TheGuideLineStaysWholeAboveTheSettingsCard) {
    e2e::TempDir dir;  // a first launch: the tutorial, whose settings card has no restart button
    const std::string png = dir.File("tutorial_settings.png");
    e2e::Result r = Shoot(dir,
                          "wait 1\npress agree\nwait 4\npress settings\nwait 0.6\n"
                          "screenshot " +
                              png + "\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    ASSERT_TRUE(state["panels"]["settings"].get<bool>());
    ASSERT_FALSE(state["guide"]["text"].get<std::string>().empty());
    Shot shot(png);
    ASSERT_TRUE(shot.ok()) << IMG_GetError();
    using game::hud::kCardColor;
    // The card's top edge, scanning down its middle.
    const auto card =
        shot.Rows(540, 540, 300, 1700, [](const uint8_t* p) { return Is(p, kCardColor); });
    ASSERT_FALSE(card.empty());
    const double cardTop = card.front();
    // The line's letters, dimmed with everything under the panel but still lighter than it.
    const auto text = shot.Rows(300, 780, cardTop + 2, 1700, [](const uint8_t* p) {
        return p[0] > 50 && p[1] > 50 && p[2] > 50 && !Is(p, kCardColor, 6);
    });
    ASSERT_FALSE(text.empty());
    // The line is the first lit band from the top; the board's digits and the hand, dimmed,
    // come below it after a gap.
    double textBottom = text.front();
    for (double row : text) {
        if (row < textBottom - 8) break;
        textBottom = row;
    }
    // Every lit row of the line lies above the card, with room between (letters cut by the
    // card's edge would reach right down to it).
    EXPECT_GT(textBottom, cardTop + 16) << "text bottom " << textBottom << ", card top " << cardTop;
    // The card closes up round the hidden restart button: no empty band in the middle of it.
    EXPECT_LT(cardTop, 960 + 400.0);
    e2e::KeepScreenshot(png, "tutorial_settings.png");
}

TEST(Look, TheItemBarHoldsItsPlaceBetweenStages) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    // A six-row board with one pair left: removing it clears the stage.
    std::string script = "wait 4\ndeal 6 5 5";
    for (int i = 0; i < 34; ++i)
        script += " 0";
    script += "\nwait 3\n";
    std::vector<std::string> shots;
    for (int i = 0; i < 6; ++i) {
        shots.push_back(dir.File("between_" + std::to_string(i) + ".png"));
        if (i == 1) script += "tap 0\ntap 1\n";
        script += (i == 0 ? "" : "wait 0.4\n") + std::string("screenshot ") + shots.back() + "\n";
    }
    script += "state\nquit\n";
    e2e::Result r = Shoot(dir, script);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Json::parse(r.OutLines().at(0))["stage"], 2);
    std::vector<double> tops;
    for (const std::string& png : shots) {
        Shot shot(png);
        ASSERT_TRUE(shot.ok()) << IMG_GetError();
        // The hint button's top edge, down the middle of the button.
        const double x = 540 - game::hud::kItemSpacing;
        const auto rows = shot.Rows(
            x, x, 0, 1900, [](const uint8_t* p) { return Is(p, game::hud::kButtonColor, 8); });
        ASSERT_FALSE(rows.empty()) << png;
        tops.push_back(rows.front());
    }
    for (size_t i = 1; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i], tops[0], 2.0)
            << "shot " << i << " (every 0.4 s from the clearing pair)";
    e2e::KeepScreenshot(shots[3], "between_stages.png");
}

TEST(Look, RowsBeyondTheBoardWindowFadeAndNothingShowsPastIt) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    // 17 rows of 9: taller than the window, scrolled part way so rows lie beyond both edges.
    std::string script = "wait 4\ndeal 9";
    for (int i = 0; i < 153; ++i)
        script += " " + std::to_string(1 + (i + i / 9) % 9);
    const std::string png = dir.File("board_window.png");
    script += "\nwait 2\ndrag 540 900 540 760\nwait 0.5\nscreenshot " + png + "\nstate\nquit\n";
    e2e::Result r = Shoot(dir, script);
    ASSERT_EQ(r.status, 0) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    ASSERT_EQ(state["rows"], 17);
    Shot shot(png);
    ASSERT_TRUE(shot.ok()) << IMG_GetError();
    using game::theme::kBackground;
    // The window's edges: its top kGapWithScore below the score block, 1100 units tall.
    using namespace game::hud;
    const double top = 960 + kScoreBlockY - kScoreBlockSize.y / 2 - game::theme::kGapWithScore;
    const double bottom = top - 1100;
    const double left = 540 - 500, right = 540 + 500;
    int outside = 0, atEdge = 0, inside = 0;
    for (double x = left; x <= right; x += 2) {
        // Just outside the window: only the background.
        for (double y : {top + 4, top + 12, bottom - 4, bottom - 12})
            if (!Is(shot.At(x, y), kBackground, 3)) ++outside;
        // Right at the edges the rows have faded into the background.
        for (double y : {top - 3, bottom + 3})
            if (!Is(shot.At(x, y), kBackground, 12)) ++atEdge;
        // Further in, the rows show as usual.
        if (!Is(shot.At(x, (top + bottom) / 2), kBackground, 12)) ++inside;
    }
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(atEdge, 0);
    EXPECT_GT(inside, 300);
    e2e::KeepScreenshot(png, "board_window.png");
}

}  // namespace
