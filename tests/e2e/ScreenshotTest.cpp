// ScreenshotTest.cpp: a windowed run on SDL's offscreen driver; the screenshot shows the
// background and each cell's colour where the cell is.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>

#include "Run.h"
#include "game/scene/HudTheme.h"
#include "game/scene/Theme.h"

namespace {

using Json = nlohmann::json;

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    bool Load(const std::string& path) {
        SDL_Surface* s = IMG_Load(path.c_str());
        if (!s) return false;
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        w = c->w;
        h = c->h;
        for (int y = 0; y < h; ++y) {
            auto* row = static_cast<uint8_t*>(c->pixels) + y * c->pitch;
            rgba.insert(rgba.end(), row, row + w * 4);
        }
        SDL_FreeSurface(c);
        return true;
    }
    const uint8_t* At(int x, int y) const { return &rgba[static_cast<size_t>((y * w + x) * 4)]; }
};

// Pixel of a canvas point in a 540 x 960 screenshot (scale 0.5, y down).
void CanvasToPixel(double cx, double cy, int& px, int& py) {
    px = static_cast<int>(std::lround(cx * 0.5));
    py = static_cast<int>(std::lround((1920 - cy) * 0.5));
}

::testing::AssertionResult Near(const uint8_t* p, engine::Color c, int tolerance) {
    int want[3] = {static_cast<int>(std::lround(c.r * 255)),
                   static_cast<int>(std::lround(c.g * 255)),
                   static_cast<int>(std::lround(c.b * 255))};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "pixel (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ") want ("
                   << want[0] << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

TEST(Screenshot, ShowsTheBackgroundAndCellColours) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    std::string png = dir.File("board.png");
    std::string script = dir.Write("s.txt",
                                   "wait 3\n"
                                   "deal 9 1 2 3 4 5 6 7 8 9 9 8 7 6 5 4 3 2 1\n"
                                   "wait 1\n"
                                   "screenshot " +
                                       png +
                                       "\n"
                                       "state\n"
                                       "quit\n");
    e2e::Result r =
        e2e::Execute({"--no-network", "--seed", "3", "--data-dir", dir.path(), "--script", script},
                     {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(r.status, 0) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    Image img;
    ASSERT_TRUE(img.Load(png)) << IMG_GetError();
    ASSERT_EQ(img.w, 540);
    ASSERT_EQ(img.h, 960);

    // The background: a strip along the very bottom of the canvas.
    EXPECT_TRUE(Near(img.At(4, 956), game::theme::kBackground, 6));
    EXPECT_TRUE(Near(img.At(536, 956), game::theme::kBackground, 6));

    // Each cell: its digit colour a little off its centre (the digit itself is white).
    ASSERT_EQ(state["cells"].size(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        int value = state["cells"][i];
        double cx = state["cellCenters"][i][0], cy = state["cellCenters"][i][1];
        int px = 0, py = 0;
        CanvasToPixel(cx - 36, cy + 36, px, py);  // towards the upper-left corner, inside it
        EXPECT_TRUE(Near(img.At(px, py), game::theme::kCellColors[static_cast<size_t>(value)], 12))
            << "cell " << i << " value " << value;
        // White digit pixels near the centre.
        bool white = false;
        for (int dy = -12; dy <= 12 && !white; ++dy)
            for (int dx = -12; dx <= 12 && !white; ++dx) {
                CanvasToPixel(cx, cy, px, py);
                const uint8_t* p = img.At(px + dx, py + dy);
                white = p[0] > 230 && p[1] > 230 && p[2] > 230;
            }
        EXPECT_TRUE(white) << "no digit drawn on cell " << i;
    }
    e2e::KeepScreenshot(png, "dealt_board.png");
}

// A window of another shape: landscape 1280 x 720 and a tall 540 x 1170 (a 19.5:9 phone's
// shape). The background reaches every edge, and on the tall window the canvas takes its shape:
// taps and cells are in a canvas 2,340 units tall.
TEST(Screenshot, AWindowOfAnyShapeShowsTheBackgroundToItsEdges) {
    struct Case {
        int w, h;
        double canvasHeight;
    };
    for (const Case& c : {Case{1280, 720, 1920}, Case{540, 1170, 2340}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        e2e::TempDir dir;
        dir.Write("userdata.json", e2e::ReturningPlayerRecord());
        std::string png = dir.File("shape.png");
        std::string script = dir.Write("s.txt", "wait 4\nscreenshot " + png + "\nstate\nquit\n");
        e2e::Result r =
            e2e::Execute({"--no-network", "--seed", "3", "--data-dir", dir.path(), "--size",
                          std::to_string(c.w) + "x" + std::to_string(c.h), "--script", script},
                         {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
        ASSERT_EQ(r.status, 0) << r.err;
        Image img;
        ASSERT_TRUE(img.Load(png)) << IMG_GetError();
        ASSERT_EQ(img.w, c.w);
        ASSERT_EQ(img.h, c.h);
        for (int y : {2, c.h / 2, c.h - 3}) {
            EXPECT_TRUE(Near(img.At(1, y), game::theme::kBackground, 6)) << "left edge at " << y;
            EXPECT_TRUE(Near(img.At(c.w - 2, y), game::theme::kBackground, 6))
                << "right edge at " << y;
        }
        // Each cell's colour where the state line says the cell is.
        Json state = Json::parse(r.OutLines().at(0));
        const double scale = std::min(c.w / 1080.0, c.h / c.canvasHeight);
        const double ox = (c.w - 1080 * scale) / 2, oy = (c.h - c.canvasHeight * scale) / 2;
        ASSERT_GT(state["cells"].size(), 0u);
        for (size_t i = 0; i < state["cells"].size(); ++i) {
            const int value = state["cells"][i];
            const double cx = state["cellCenters"][i][0], cy = state["cellCenters"][i][1];
            const int px = static_cast<int>(std::lround(ox + (cx - 40) * scale));
            const int py = static_cast<int>(std::lround(oy + (c.canvasHeight - cy - 40) * scale));
            EXPECT_TRUE(
                Near(img.At(px, py), game::theme::kCellColors[static_cast<size_t>(value)], 14))
                << "cell " << i;
        }
        e2e::KeepScreenshot(png,
                            "window_" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
    }
}

// A landscape window on each renderer the desktop may get (the software one, and OpenGL where
// the machine has it): no seam where the canvas meets the background beside it, in the game's
// own screenshot, and an open panel dims the whole window, the bands beside the column too.
TEST(Screenshot, ALandscapeWindowHasNoSeamAndAPanelDimsItWhole) {
    const int w = 1280, h = 720;
    for (const char* renderer : {"software", "opengl"}) {
        SCOPED_TRACE(renderer);
        e2e::TempDir dir;
        dir.Write("userdata.json", e2e::ReturningPlayerRecord());
        const std::string board = dir.File("board.png"), panel = dir.File("panel.png");
        const std::string script =
            dir.Write("s.txt", "wait 4\nscreenshot " + board +
                                   "\npress settings\nwait 1\nscreenshot " + panel + "\nquit\n");
        // Mesa's OpenGL driver leaves allocations behind at exit, which are not the game's: the
        // leak check watches the software run.
        std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "offscreen"},
                                                  {"SDL_AUDIODRIVER", "dummy"},
                                                  {"SDL_RENDER_DRIVER", renderer}};
        if (std::string(renderer) == "opengl") env["ASAN_OPTIONS"] = "detect_leaks=0";
        e2e::Result r = e2e::Execute({"--no-network", "--seed", "3", "--data-dir", dir.path(),
                                      "--size", "1280x720", "--script", script},
                                     env);
        ASSERT_EQ(r.status, 0) << r.err;
        Image img;
        ASSERT_TRUE(img.Load(board)) << IMG_GetError();
        ASSERT_EQ(img.w, w);
        // The rows along the top and bottom edges hold nothing but the background, across the
        // column and both bands.
        for (int y : {2, h - 3})
            for (int x = 0; x < w; ++x)
                ASSERT_TRUE(Near(img.At(x, y), game::theme::kBackground, 6)) << x << "," << y;
        Image dimmed;
        ASSERT_TRUE(dimmed.Load(panel)) << IMG_GetError();
        const engine::Color bg = game::theme::kBackground;
        const float keep = 1 - game::hud::kDim.a;
        const engine::Color under(bg.r * keep, bg.g * keep, bg.b * keep, 1);
        // Both bands, and the column's own edges where only the background lies under the dim.
        for (int y : {2, h / 2, h - 3})
            for (int x : {1, 200, w - 200, w - 2})
                EXPECT_TRUE(Near(dimmed.At(x, y), under, 4)) << x << "," << y;
        for (int y : {2, h - 3})
            for (int x : {445, 835})
                EXPECT_TRUE(Near(dimmed.At(x, y), under, 4)) << x << "," << y;
        e2e::KeepScreenshot(board, std::string("window_1280x720_") + renderer + ".png");
        e2e::KeepScreenshot(panel, std::string("window_1280x720_") + renderer + "_panel.png");
    }
}

}  // namespace
