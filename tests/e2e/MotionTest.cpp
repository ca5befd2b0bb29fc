// MotionTest.cpp: the desktop program on SDL's offscreen driver, followed frame by frame through
// its state lines and screenshots: the score only counts up across a removal that closes rows,
// every refused item press sounds and moves its button, and a hint outlines both of its cells
// whatever lies between them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Run.h"
#include "game/scene/Theme.h"

namespace {

using Json = nlohmann::json;

// A screenshot read through canvas coordinates (1080 units across, y up), whatever its size.
class Frame {
  public:
    explicit Frame(const std::string& path) {
        if (SDL_Surface* raw = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Frame() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool ok() const { return surface_ != nullptr; }
    const uint8_t* At(double cx, double cy) const {
        const double scale = surface_->w / 1080.0;
        const double height = surface_->h / scale;
        const int px = std::clamp(static_cast<int>(std::lround(cx * scale)), 0, surface_->w - 1);
        const int py =
            std::clamp(static_cast<int>(std::lround((height - cy) * scale)), 0, surface_->h - 1);
        return static_cast<const uint8_t*>(surface_->pixels) + py * surface_->pitch + px * 4;
    }
    // Pixels of a canvas box that differ from another frame's by more than a little.
    int Changed(const Frame& other, double x0, double y0, double x1, double y1) const {
        int n = 0;
        for (double y = y0; y <= y1; y += 2)
            for (double x = x0; x <= x1; x += 2) {
                const uint8_t *a = At(x, y), *b = other.At(x, y);
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 40) ++n;
            }
        return n;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

bool White(const uint8_t* p) {
    return p[0] > 225 && p[1] > 225 && p[2] > 225;
}

struct Played {
    e2e::Result result;
    std::vector<Json> states;
};

Played Play(const e2e::TempDir& dir, const std::string& script) {
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    Played p;
    p.result = e2e::Execute({"--no-network", "--seed", "7", "--data-dir", dir.path(), "--script",
                             dir.Write("s.txt", script)},
                            {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    for (const std::string& line : p.result.OutLines())
        p.states.push_back(Json::parse(line, nullptr, false));
    return p;
}

TEST(Motion, TheScoreOnlyCountsUpAcrossARemovalThatClosesARow) {
    // The second pair empties the top row while the first pair's count is due: the label used
    // to count 0 -> 12 and then again from 1.
    e2e::TempDir dir;
    std::string script = "wait 4\ndeal 3 1 1 2 5 5 8 3 4 6\ntap 0\ntap 1\nwait 0.3\ntap 2\ntap 5\n";
    for (int i = 0; i < 110; ++i)
        script += "frames 1\nstate\n";
    Played p = Play(dir, script + "quit\n");
    ASSERT_EQ(p.result.status, 0) << p.result.err;
    ASSERT_EQ(p.states.size(), 110u);
    EXPECT_EQ(p.states[0]["rows"], 2);  // the top row has gone
    std::vector<int> shown;
    for (const Json& s : p.states)
        shown.push_back(std::stoi(s["shown"]["score"].get<std::string>()));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 12);
    EXPECT_EQ(p.states.back()["score"], 12);
}

// Whether a pixel is the theme colour c, give or take a little.
bool Is(const uint8_t* px, engine::Color c, int tolerance = 24) {
    const float v[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(px[i] - static_cast<int>(std::lround(v[i] * 255))) > tolerance) return false;
    return true;
}

TEST(Motion, TheOpeningEndsOnTheBoardsFirstPlaceAndLeavesNothingStale) {
    // At launch, and on a restart from a game at stage 2 with no expansion left (its "x2" and its
    // exhausted "+3" would otherwise linger into the next opening).
    e2e::TempDir dir;
    const std::string launch = dir.File("launch.png"), restart = dir.File("restart.png");
    std::string script = "frames 57\nscreenshot " + launch + "\nwait 3\nstate\n";
    script += "deal 2 5 5\ntap 0\ntap 1\nwait 5\ndeal 4 1 2 3 4\n";
    for (int i = 0; i < 5; ++i)
        script += "press expand\nwait 2.5\n";
    script += "press settings\nwait 1\npress restart\nwait 0.3\nstate\n";
    // The restart's opening begins once the board has gone; its last frame comes a second later.
    script += "wait 1.2\nscreenshot " + restart + "\nwait 3\nstate\n";
    Played p = Play(dir, script + "quit\n");
    ASSERT_EQ(p.result.status, 0) << p.result.err;
    ASSERT_EQ(p.states.size(), 3u);
    EXPECT_EQ(p.states[1]["shown"]["expand"], "+3");
    const struct {
        const std::string& png;
        const Json& dealt;
    } cases[] = {{launch, p.states[0]}, {restart, p.states[2]}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.png);
        Frame f(c.png);
        ASSERT_TRUE(f.ok());
        e2e::KeepScreenshot(
            c.png, "motion_opening_" + std::string(&c == cases ? "launch" : "restart") + ".png");
        const Json& w = c.dealt["boardWindow"];
        const double x0 = w[0].get<double>(), y0 = w[1].get<double>();
        const double x1 = x0 + w[2].get<double>(), y1 = y0 + w[3].get<double>();
        // The square's face fills the board's window to its corners; just outside it, nothing.
        for (double x : {x0 + 40, x1 - 40})
            for (double y : {y0 + 40, y1 - 40})
                EXPECT_TRUE(Is(f.At(x, y), game::theme::kBoardPanel)) << x << ", " << y;
        EXPECT_TRUE(Is(f.At(x0 - 30, (y0 + y1) / 2), game::theme::kBackground));
        EXPECT_TRUE(Is(f.At(x1 + 30, (y0 + y1) / 2), game::theme::kBackground));
        EXPECT_TRUE(Is(f.At((x0 + x1) / 2, y0 - 30), game::theme::kBackground));
        // Dealt: the new counts, no exhausted badge left over.
        EXPECT_EQ(c.dealt["shown"]["expand"], "5");
    }
}

TEST(Motion, EveryRefusedItemPressSoundsAndShakesItsButton) {
    // Hints used up (three), expansions used up (five), hammers used up (two): each press then
    // refuses. Screenshots a few frames apart show the button moving.
    e2e::TempDir dir;
    std::string script = "wait 4\ndeal 4 1 2 3 4\n";
    for (int i = 0; i < 5; ++i)
        script += "press expand\nwait 2.5\n";
    script += "deal 3 5 5 5 5 5 5 5 5 5\n";
    for (int i = 0; i < 3; ++i)
        script += "press tips\nwait 0.8\n";
    script += "press hammer\nwait 0.6\ntap 0\nwait 2\npress hammer\nwait 0.6\ntap 1\nwait 2\n";
    script += "wait 2\nstate\n";
    for (const char* item : {"tips", "expand", "hammer"}) {
        const std::string name = item;
        script += "screenshot " + dir.File(name + "_0.png") + "\npress " + name +
                  "\nstate\nframes 6\nscreenshot " + dir.File(name + "_1.png") + "\nwait 1\n";
    }
    Played p = Play(dir, script + "state\nquit\n");
    ASSERT_EQ(p.result.status, 0) << p.result.err;
    ASSERT_EQ(p.states.size(), 5u);
    EXPECT_EQ(p.states[0]["items"], (Json{{"tips", 0}, {"expand", 0}, {"hammer", 0}}));
    const char* items[] = {"tips", "expand", "hammer"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(items[i]);
        EXPECT_EQ(p.states[1 + i]["sounds"], Json::array({"NoEliminate"}));
        Frame before(dir.File(std::string(items[i]) + "_0.png"));
        Frame after(dir.File(std::string(items[i]) + "_1.png"));
        ASSERT_TRUE(before.ok() && after.ok());
        // The item bar moved (the board above it stands still); nothing was spent.
        EXPECT_GT(after.Changed(before, 0, 0, 1080, 700), 20);
    }
    EXPECT_EQ(p.states[4]["items"], (Json{{"tips", 0}, {"expand", 0}, {"hammer", 0}}));
    EXPECT_EQ(p.states[4]["totalCells"], 9);
}

TEST(Motion, NoCellReachesPastTheWindowsEdgesWhileItsRowsChange) {
    // Boards short enough to stand whole in the middle of the screen, so the window shrinks or
    // grows at both edges: the content keeps to its top edge and the rows below keep to its
    // lower edge, so no cell reaches past either, where the edge's fade would cut it.
    const std::string closeMiddle =
        "wait 4\ndeal 6 1 2 3 4 6 7 2 3 4 6 7 8 5 5 5 5 5 5 4 6 7 8 9 1\nwait 2\n"
        "tap 12\ntap 13\ntap 14\ntap 15\nwait 0.5\ntap 16\ntap 17\n";
    const std::string undoRecord = [] {
        std::string r = e2e::ReturningPlayerRecord();
        return r.insert(r.rfind('}'), R"(,"allowUndo":true)");
    }();
    struct Case {
        const char* name;
        std::string record, script;
        int rowsFirst;  // in the first shot
    };
    const Case cases[] = {
        {"the third of four rows closes", e2e::ReturningPlayerRecord(), closeMiddle, 3},
        {"the top row closes", e2e::ReturningPlayerRecord(),
         "wait 4\ndeal 6 5 5 5 5 5 5 1 2 3 4 6 7 2 3 4 6 7 8 4 6 7 8 9 1\nwait 2\n"
         "tap 0\ntap 1\ntap 2\ntap 3\nwait 0.5\ntap 4\ntap 5\n",
         3},
        {"an undo opens the row again", undoRecord, closeMiddle + "wait 2\npress undo\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        dir.Write("userdata.json", c.record);
        std::string script = c.script;
        constexpr int kShots = 30;
        for (int i = 0; i < kShots; ++i)
            script += "state\nframes 2\n";
        const e2e::Result r =
            e2e::Execute({"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(),
                          "--script", dir.Write("s.txt", script + "quit\n")});
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<Json> states;
        for (const std::string& line : r.OutLines())
            states.push_back(Json::parse(line));
        ASSERT_EQ(states.size(), static_cast<size_t>(kShots));
        EXPECT_EQ(states[0]["rows"], c.rowsFirst);
        double lowest = 1e9, highest = 0;
        for (int i = 0; i < kShots; ++i) {
            const Json& s = states[static_cast<size_t>(i)];
            const Json& w = s["boardWindow"];
            const double bottom = w[1].get<double>(), top = bottom + w[3].get<double>();
            lowest = std::min(lowest, w[3].get<double>());
            highest = std::max(highest, w[3].get<double>());
            const Json& centres = s["cellCenters"];
            const double half =
                (centres[1][0].get<double>() - centres[0][0].get<double>() - 10) / 2;
            for (size_t k = 0; k < centres.size(); ++k) {
                const double y = centres[k][1].get<double>();
                EXPECT_LE(y + half, top + 1) << "shot " << i << ": cell " << k << " past the top";
                EXPECT_GE(y - half, bottom - 1)
                    << "shot " << i << ": cell " << k << " past the bottom";
            }
        }
        // The shots saw the window change its height.
        EXPECT_GT(highest - lowest, 100);
    }
}

// Outline pixels just outside a cell, on its left and right: the cell pitch less the gap gives
// its size.
bool Outlined(const Frame& f, const Json& state, int index) {
    const Json& centres = state["cellCenters"];
    const double pitch = centres[1][0].get<double>() - centres[0][0].get<double>();
    const double half = (pitch - 10) / 2;
    const double cx = centres[index][0].get<double>(), cy = centres[index][1].get<double>();
    int sides = 0;
    for (double dir : {-1.0, 1.0})
        for (double d = half + 1; d <= half + 14; d += 1)
            if (White(f.At(cx + dir * d, cy))) {
                ++sides;
                break;
            }
    return sides == 2;
}

TEST(Motion, AHintOutlinesBothCellsForNeighboursAndAcrossARowEnd) {
    // Neighbours in a row (the two 5s) and a pair joined across the row end (7 and 3): each the
    // only pair of its board.
    e2e::TempDir dir;
    const std::string neighbours = dir.File("neighbours.png"), rowEnd = dir.File("row_end.png");
    Played p = Play(dir,
                    "wait 4\ndeal 3 5 5 2 3 4 3\nwait 1.5\npress tips\nwait 0.8\nstate\n"
                    "screenshot " +
                        neighbours +
                        "\ndeal 3 1 2 7 3 4 1\nwait 1.5\npress tips\nwait 1.2\nstate\n"
                        "screenshot " +
                        rowEnd + "\nquit\n");
    ASSERT_EQ(p.result.status, 0) << p.result.err;
    ASSERT_EQ(p.states.size(), 2u);
    struct Case {
        const std::string& png;
        int a, b;
        std::vector<int> plain;
    } cases[] = {{neighbours, 0, 1, {2, 3, 4, 5}}, {rowEnd, 2, 3, {0, 1, 4, 5}}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(cases[i].png);
        Frame f(cases[i].png);
        ASSERT_TRUE(f.ok());
        e2e::KeepScreenshot(cases[i].png, "motion_hint_" + std::to_string(i) + ".png");
        EXPECT_TRUE(Outlined(f, p.states[i], cases[i].a));
        EXPECT_TRUE(Outlined(f, p.states[i], cases[i].b));
        for (int other : cases[i].plain)
            EXPECT_FALSE(Outlined(f, p.states[i], other)) << "cell " << other;
    }
}

}  // namespace
