// WholeGameTest.cpp: the real binary plays a whole game from the first launch (consent, the
// tutorial, three stages, every item, game over, restart) from a script, and a windowed run shows a
// board in play with its score block and item bar.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "Run.h"
#include "game/scene/HudTheme.h"

namespace {

using Json = nlohmann::json;

std::vector<Json> States(const e2e::Result& r) {
    std::vector<Json> out;
    for (const std::string& line : r.OutLines())
        out.push_back(Json::parse(line, nullptr, false));
    return out;
}

TEST(WholeGame, FromConsentThroughThreeStagesToGameOverAndAgain) {
    e2e::TempDir dir;
    const std::string script = std::string(NM_SOURCE_DIR) + "/tests/e2e/scripts/whole_game.txt";
    e2e::Result r = e2e::Execute({"--headless", "--no-network", "--seed", "7", "--data-dir",
                                  dir.path(), "--script", script});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> s = States(r);
    ASSERT_EQ(s.size(), 15u);
    // The only warning or error of the whole game: the start-up leaderboard read, which finds
    // no service (the run has no network).
    Json logged = Json::array();
    for (const Json& j : s)
        for (const Json& e : j["log"])
            logged.push_back(e);
    EXPECT_EQ(logged,
              (Json::parse(R"([{"level":"error","text":"Cannot connect to destination host"}])")))
        << logged.dump();

    // First launch: asked for consent, nothing dealt.
    EXPECT_TRUE(s[0]["panels"]["privacy"].get<bool>());
    EXPECT_EQ(s[0]["totalCells"], 0);
    EXPECT_EQ(s[0]["record"]["privacyPass"], false);
    // Agreed: the tutorial's first board with its emptied cell; nothing counts as done yet.
    EXPECT_FALSE(s[1]["panels"]["privacy"].get<bool>());
    EXPECT_EQ(s[1]["record"]["privacyPass"], true);
    EXPECT_EQ(s[1]["cols"], 3);
    EXPECT_EQ(s[1]["cells"], (Json{8, 0, 3, 5, 5, 7, 8, 6, 4}));
    EXPECT_EQ(s[1]["guide"]["text"], "相邻相同数字可以消除");
    EXPECT_TRUE(s[1]["guide"]["hand"].get<bool>());
    EXPECT_EQ(s[1]["record"]["guideFinish"], false);
    // Free play after the guided pairs, the hint and the expansion: no points were scored.
    EXPECT_EQ(s[2]["cols"], 6);
    EXPECT_EQ(s[2]["cells"], (Json{0, 0, 0, 0, 1, 0, 0, 0, 5, 2, 5, 8, 1, 5, 2, 5, 8}));
    EXPECT_EQ(s[2]["guide"]["text"], "尝试消除所有数字");
    EXPECT_EQ(s[2]["score"], 0);
    EXPECT_EQ(s[2]["stage"], 1);
    EXPECT_EQ(s[2]["record"]["guideFinish"], false);
    // Board cleared: the first normal board, 35 on 6, items 5 / 2 / 3, tutorial flag saved.
    EXPECT_FALSE(s[3]["panels"]["privacy"].get<bool>());
    EXPECT_EQ(s[3]["score"], 0);
    EXPECT_EQ(s[3]["guide"]["text"], "");
    EXPECT_EQ(s[3]["cols"], 6);
    EXPECT_EQ(s[3]["totalCells"], 35);
    EXPECT_EQ(s[3]["items"], (Json{{"tips", 3}, {"expand", 5}, {"hammer", 2}}));
    EXPECT_EQ(s[3]["record"]["privacyPass"], true);
    EXPECT_EQ(s[3]["record"]["guideFinish"], true);
    // Stage 1 cleared: 21 points, the overlay, then stage 2's board.
    EXPECT_EQ(s[4]["state"], "GAMEOVER");
    EXPECT_EQ(s[4]["stage"], 2);
    EXPECT_EQ(s[4]["score"], 21);
    EXPECT_TRUE(s[4]["panels"]["stageCleared"].get<bool>());
    EXPECT_EQ(s[5]["state"], "GAMING");
    EXPECT_EQ(s[5]["totalCells"], 35);
    EXPECT_EQ(s[5]["score"], 21);
    EXPECT_FALSE(s[5]["panels"]["stageCleared"].get<bool>());
    // A hint, a pair at stage 2 (2 points), an expansion.
    EXPECT_EQ(s[6]["items"]["tips"], 2);
    EXPECT_EQ(s[7]["score"], 23);
    EXPECT_EQ(s[7]["items"]["expand"], 4);
    EXPECT_EQ(s[7]["totalCells"], 10);
    // The hammer: picked up for free, then one spent on cell 5.
    EXPECT_TRUE(s[8]["hammer"]["selected"].get<bool>());
    EXPECT_EQ(s[8]["items"]["hammer"], 2);
    EXPECT_FALSE(s[9]["hammer"]["selected"].get<bool>());
    EXPECT_EQ(s[9]["items"]["hammer"], 1);
    EXPECT_EQ(s[9]["cells"][5], 0);
    EXPECT_EQ(s[9]["score"], 23);
    // Stage 2 cleared (42 points): stage 3 is 70 on 9, items dealt afresh.
    EXPECT_EQ(s[10]["stage"], 3);
    EXPECT_EQ(s[10]["score"], 65);
    EXPECT_EQ(s[10]["cols"], 9);
    EXPECT_EQ(s[10]["totalCells"], 70);
    EXPECT_EQ(s[10]["items"], (Json{{"tips", 3}, {"expand", 5}, {"hammer", 2}}));
    // Five expansions use them up; a last pair leaves none: game over with a new best.
    EXPECT_EQ(s[11]["items"]["expand"], 0);
    EXPECT_EQ(s[11]["totalCells"], 128);
    EXPECT_EQ(s[12]["state"], "GAMEOVER");
    EXPECT_EQ(s[12]["score"], 68);
    EXPECT_EQ(s[12]["highScore"], 68);
    EXPECT_TRUE(s[13]["panels"]["finish"].get<bool>());
    EXPECT_EQ(s[13]["score"], 0);
    EXPECT_EQ(s[13]["stage"], 1);
    // Restart: stage 1, score 0, a fresh board; the best stays.
    EXPECT_EQ(s[14]["state"], "GAMING");
    EXPECT_FALSE(s[14]["panels"]["finish"].get<bool>());
    EXPECT_EQ(s[14]["stage"], 1);
    EXPECT_EQ(s[14]["score"], 0);
    EXPECT_EQ(s[14]["cols"], 6);
    EXPECT_EQ(s[14]["totalCells"], 35);
    EXPECT_EQ(s[14]["highScore"], 68);

    std::ifstream in(dir.File("userdata.json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, R"({"privacyPass":true,"highScore":68,"stage":1,"guideFinish":true,)"
                    R"("tipsItemCount":3,"hammerItemCount":2,"levelData":{"cells":[],"stage":0,)"
                    R"("expandLeft":0,"score":0,"cols":0},"audioOn":true,"vibrateOn":true})");
}

// Pixel of a canvas point in a 540 x 960 screenshot (scale 0.5, y down).
const uint8_t* Pixel(SDL_Surface* s, double cx, double cy) {
    const int px = static_cast<int>(std::lround(cx * 0.5));
    const int py = static_cast<int>(std::lround((1920 - cy) * 0.5));
    return static_cast<const uint8_t*>(s->pixels) + py * s->pitch + px * 4;
}

::testing::AssertionResult Near(const uint8_t* p, engine::Color c) {
    const int want[3] = {static_cast<int>(std::lround(c.r * 255)),
                         static_cast<int>(std::lround(c.g * 255)),
                         static_cast<int>(std::lround(c.b * 255))};
    for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - want[i]) > 8)
            return ::testing::AssertionFailure()
                   << "pixel (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ")";
    return ::testing::AssertionSuccess();
}

TEST(WholeGame, WithLessMotionTheSameGameIsPlayed) {
    // Fades in place of turns, shakes and flights, over the same times: every state line is the
    // same, the boards dealt after each shake and burst included.
    const std::string script = std::string(NM_SOURCE_DIR) + "/tests/e2e/scripts/whole_game.txt";
    std::vector<std::vector<Json>> runs;
    for (bool reduced : {false, true}) {
        e2e::TempDir dir;
        std::vector<std::string> args{"--headless", "--no-network", "--seed",   "7",
                                      "--data-dir", dir.path(),     "--script", script};
        if (reduced) args.push_back("--reduced-motion");
        e2e::Result r = e2e::Execute(args);
        ASSERT_EQ(r.status, 0) << r.err;
        runs.push_back(States(r));
    }
    ASSERT_EQ(runs[0].size(), 15u);
    ASSERT_EQ(runs[1].size(), runs[0].size());
    for (size_t i = 0; i < runs[0].size(); ++i) {
        // The one member that differs says how the game moves.
        EXPECT_EQ(runs[1][i].value("motion", ""), "reduced") << "state " << i;
        EXPECT_FALSE(runs[0][i].contains("motion")) << "state " << i;
        runs[1][i].erase("motion");
        EXPECT_EQ(runs[1][i], runs[0][i]) << "state " << i;
    }
}

TEST(WholeGame, AScreenshotShowsTheBoardScoreBlockAndItemBar) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    const std::string png = dir.File("board.png");
    const std::string script = dir.Write("s.txt", "wait 5\nscreenshot " + png + "\nstate\nquit\n");
    e2e::Result r =
        e2e::Execute({"--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", script},
                     {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(r.status, 0) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    ASSERT_EQ(state["totalCells"], 35);
    SDL_Surface* raw = IMG_Load(png.c_str());
    ASSERT_NE(raw, nullptr) << IMG_GetError();
    SDL_Surface* img = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    // The score block: its card left of the number.
    using namespace game::hud;
    EXPECT_TRUE(Near(Pixel(img, 540 - kScoreBlockSize.x / 2 + 40, 960 + kScoreBlockY), kCardColor));
    // The item bar below the board: each button's face beside its icon.
    const double boardBottom = state["cellCenters"][30][1].get<double>() - 55;
    bool found[3] = {false, false, false};
    for (double y = boardBottom - 60; y > 0 && !(found[0] && found[1] && found[2]); y -= 4)
        for (int b = 0; b < 3; ++b)
            if (Near(Pixel(img, 540 + (b - 1) * kItemSpacing - 70, y), kButtonColor))
                found[b] = true;
    EXPECT_TRUE(found[0] && found[1] && found[2]);
    SDL_FreeSurface(img);
    e2e::KeepScreenshot(png, "board_in_play.png");
}

}  // namespace
