// LookTest.cpp: screenshots on SDL's offscreen driver show round corners where the panels and
// badges have them, and a picked cell that lights up with a dark digit.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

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
    const uint8_t* At(double cx, double cy) const {
        const int px = static_cast<int>(std::lround(cx * 0.5));
        const int py = static_cast<int>(std::lround((1920 - cy) * 0.5));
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
        Shoot(dir, "wait 4\ndeal 3 1 2 3 4 5 6\nwait 1\ntap 1\nwait 0.6\nscreenshot " + picked +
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
        // score block.
        Shot shot(badge);
        ASSERT_TRUE(shot.ok()) << IMG_GetError();
        using namespace game::hud;
        const double x = 540 + 250, y = 960 + kScoreBlockY - 6;
        const double left = x - 65, right = x + 65, top = y + 32, bottom = y - 32;
        for (double ex : {left + 5, right - 5})
            for (double ey : {top - 5, bottom + 5})
                EXPECT_TRUE(Near(shot.At(ex, ey), kCardColor)) << ex << "," << ey;
        EXPECT_TRUE(Near(shot.At(left + 4, y), kBadge));
        EXPECT_TRUE(Near(shot.At(right - 4, y), kBadge));
        EXPECT_TRUE(Near(shot.At(x - 40, top - 4), kBadge));
    }
}

}  // namespace
