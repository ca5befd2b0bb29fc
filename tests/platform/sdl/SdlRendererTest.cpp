// SdlRendererTest.cpp: the renderer draws draw lists into a software surface; pixels show
// colours, masks, repeated textures, turned quads and text where they belong.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/UI.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/SdlRenderer.h"

namespace {

using engine::Color;
using engine::DrawCmd;
using engine::Vec2;

// Run twice: with the software renderer's copy-and-fill path and with geometry throughout.
class SdlRendererTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        engine::SetServices(&services);
        font = platform::FindDefaultFont();
        ASSERT_FALSE(font.empty()) << "fonts-wqy-microhei is not installed";
        surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        renderer = std::make_unique<platform::SdlRenderer>(sdl, font);
        renderer->rectFastPath = GetParam();
        renderer->SetSoftwareTarget(surface);
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        engine::SetServices(nullptr);
    }

    // An axis-aligned quad in canvas units.
    static DrawCmd Quad(float x0, float y0, float x1, float y1, Color c,
                        const std::string& tex = "white") {
        DrawCmd d;
        d.corners[0] = {x0, y0};
        d.corners[1] = {x0, y1};
        d.corners[2] = {x1, y1};
        d.corners[3] = {x1, y0};
        d.uv[0] = {0, 1};
        d.uv[1] = {0, 0};
        d.uv[2] = {1, 0};
        d.uv[3] = {1, 1};
        d.color = c;
        d.texture = tex;
        return d;
    }
    static DrawCmd Text(const std::string& text, float x0, float y0, float x1, float y1,
                        engine::TextAlign align, float size = 60) {
        DrawCmd d = Quad(x0, y0, x1, y1, Color::White());
        d.kind = DrawCmd::Kind::Text;
        d.texture.clear();
        d.text = text;
        d.fontSize = size;
        d.align = align;
        return d;
    }

    // Each call draws as the next frame would.
    void Render() {
        ++list.frame;
        renderer->Draw(list, textures);
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    }
    // Pixel at a canvas point (scale 0.5, y flipped).
    const uint8_t* At(float cx, float cy) const {
        int px = static_cast<int>(cx * 0.5f), py = static_cast<int>((1920 - cy) * 0.5f);
        return &pixels[static_cast<size_t>((py * w + px) * 4)];
    }
    static bool Is(const uint8_t* p, int r, int g, int b, int tol = 6) {
        return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
    }
    // Number of bright pixels in a canvas rectangle.
    int Bright(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (float y = y0; y < y1; y += 2)
            for (float x = x0; x < x1; x += 2) {
                const uint8_t* p = At(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
            }
        return n;
    }

    engine::Services services;
    std::string font;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<platform::SdlRenderer> renderer;
    engine::TextureRegistry textures;
    engine::DrawList list;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
};

constexpr Color kBack{0.2f, 0.3f, 0.4f, 1};

TEST_P(SdlRendererTest, QuadsTintsAlphaAndMasks) {
    list.cmds.push_back(Quad(0, 0, 1080, 1920, kBack));
    list.cmds.push_back(Quad(100, 100, 300, 300, {1, 0, 0, 1}));
    list.cmds.push_back(Quad(400, 100, 600, 300, {1, 1, 1, 0.5f}));  // half-transparent white
    DrawCmd masked = Quad(700, 100, 1000, 300, {0, 0, 1, 1});
    masked.clipped = true;
    masked.clip = {700, 100, 150, 200};
    list.cmds.push_back(masked);
    Render();
    EXPECT_EQ(w, 540);
    EXPECT_TRUE(Is(At(200, 200), 255, 0, 0));
    EXPECT_TRUE(Is(At(50, 50), 51, 77, 102));
    EXPECT_TRUE(Is(At(500, 200), 153, 166, 179, 8));  // white over the background at half alpha
    EXPECT_TRUE(Is(At(760, 200), 0, 0, 255));         // inside the mask
    EXPECT_TRUE(Is(At(940, 200), 51, 77, 102));       // cut off by the mask
    EXPECT_EQ(renderer->stats().quads, 4u);
    // On the software renderer the plain quads go straight into the surface.
    EXPECT_EQ(renderer->stats().direct, GetParam() ? 4u : 0u);
}

TEST_P(SdlRendererTest, ContiguousPlainQuadsShareABatchOrBecomeFills) {
    list.cmds.push_back(Quad(0, 0, 1080, 1920, kBack));
    for (int i = 0; i < 50; ++i)
        list.cmds.push_back(Quad(10.0f * i, 0, 10.0f * i + 8, 8, {1, 1, 1, 1}));
    Render();
    EXPECT_EQ(renderer->stats().quads, 51u);
    // One geometry batch, or all as plain fills.
    EXPECT_EQ(renderer->stats().batches, GetParam() ? 0u : 1u);
    EXPECT_EQ(renderer->stats().rects, GetParam() ? 51u : 0u);
}

TEST_P(SdlRendererTest, RoundedTextureFromTheRegistryKeepsItsCornersClear) {
    textures.Add(engine::TextureRegistry::RoundedRect("cell", 128, 128, 40));
    list.cmds.push_back(Quad(0, 0, 1080, 1920, kBack));
    list.cmds.push_back(Quad(200, 200, 600, 600, {1, 0, 0, 1}, "cell"));
    Render();
    EXPECT_TRUE(Is(At(400, 400), 255, 0, 0));
    EXPECT_TRUE(Is(At(204, 596), 51, 77, 102, 10));  // the rounded-off corner shows the back
    EXPECT_TRUE(Is(At(400, 204), 255, 0, 0, 10));    // the middle of an edge is filled
}

TEST_P(SdlRendererTest, RepeatedTextureTilesAcrossTheQuad) {
    engine::Texture stripes;
    stripes.name = "stripes";
    // Left half red, right half green (R, G, B, A in memory order). Wide enough that the
    // software renderer's texel rounding moves the seam by a pixel at most.
    stripes.width = 64;
    stripes.height = 2;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.rgba.push_back(x < 32 ? 0xFF0000FFu : 0xFF00FF00u);
    stripes.repeat = true;
    textures.Add(stripes);
    list.cmds.push_back(Quad(0, 0, 1080, 1920, kBack));
    DrawCmd q = Quad(100, 1000, 500, 1100, Color::White(), "stripes");
    q.uv[2].x = q.uv[3].x = 2;  // two copies across
    list.cmds.push_back(q);
    Render();
    // Each copy: red in its left half, green in its right half.
    EXPECT_TRUE(Is(At(150, 1050), 255, 0, 0, 30));
    EXPECT_TRUE(Is(At(250, 1050), 0, 255, 0, 30));
    EXPECT_TRUE(Is(At(350, 1050), 255, 0, 0, 30));
    EXPECT_TRUE(Is(At(450, 1050), 0, 255, 0, 30));
}

TEST_P(SdlRendererTest, TurnedQuadArrivesSquashedAndIsDrawnSo) {
    list.cmds.push_back(Quad(0, 0, 1080, 1920, kBack));
    // A 200-wide cell turned 60 degrees about the vertical axis: 100 wide, same height.
    list.cmds.push_back(Quad(450, 800, 550, 1000, {0, 1, 0, 1}));
    Render();
    EXPECT_TRUE(Is(At(500, 900), 0, 255, 0));
    EXPECT_TRUE(Is(At(420, 900), 51, 77, 102));
    EXPECT_TRUE(Is(At(580, 900), 51, 77, 102));
}

TEST_P(SdlRendererTest, ChineseTextIsDrawnAlignedInItsBoxAndCached) {
    list.cmds.push_back(Quad(0, 0, 1080, 1920, kBack));
    list.cmds.push_back(Text("最佳:", 100, 1500, 980, 1700, engine::TextAlign::Center));
    list.cmds.push_back(Text("阶段", 100, 1200, 980, 1400, engine::TextAlign::MiddleLeft));
    list.cmds.push_back(Text("存在阻挡格子", 100, 900, 980, 1100, engine::TextAlign::UpperRight));
    Render();
    // Centred: ink around the middle, none near the box's sides.
    EXPECT_GT(Bright(440, 1520, 640, 1680), 30);
    EXPECT_EQ(Bright(100, 1500, 300, 1700), 0);
    EXPECT_EQ(Bright(780, 1500, 980, 1700), 0);
    // Left-aligned: ink at the left, none at the right.
    EXPECT_GT(Bright(100, 1220, 260, 1380), 30);
    EXPECT_EQ(Bright(600, 1200, 980, 1400), 0);
    // Upper-right: ink in the top-right part only.
    EXPECT_GT(Bright(700, 1030, 980, 1100), 30);
    EXPECT_EQ(Bright(100, 900, 400, 1100), 0);
    EXPECT_EQ(Bright(100, 900, 980, 960), 0);
    // The size is new in the first frame: the texts come from rasters at the next size step.
    // From the next frame on they are rendered at their own size once, then only drawn.
    EXPECT_EQ(renderer->text().renders(), 3u);
    EXPECT_EQ(renderer->stats().direct, GetParam() ? 1u : 0u);  // scaled texts go through SDL
    Render();
    EXPECT_EQ(renderer->text().renders(), 6u);
    EXPECT_GT(Bright(440, 1520, 640, 1680), 30);
    EXPECT_EQ(Bright(100, 1500, 300, 1700), 0);
    Render();
    EXPECT_EQ(renderer->text().renders(), 6u);
    EXPECT_EQ(renderer->stats().texts, 3u);
    EXPECT_EQ(renderer->stats().direct, GetParam() ? 4u : 0u);  // the background and three texts
}

// However many sizes a text animation goes through, the font is made once per weight from the
// file's bytes; sizes new in a frame come from a few size steps, scaled to the size asked for.
TEST_P(SdlRendererTest, TextSizesComeFromStepsWhileNewAndTheFontIsOpenedOnce) {
    platform::TextCache& cache = renderer->text();
    cache.SetFrame(1);
    std::set<int> steps;
    for (int size = 1; size <= 60; ++size) {
        const platform::TextTexture* t = cache.Get("阶段", size, true);
        ASSERT_NE(t, nullptr) << size;
        const int step = platform::TextCache::StepFor(size);
        EXPECT_GE(step, size);
        EXPECT_LE(step, std::max(8, size * 4 / 3 + 1)) << size;
        EXPECT_FLOAT_EQ(t->scale, static_cast<float>(size) / static_cast<float>(step)) << size;
        steps.insert(step);
    }
    EXPECT_EQ(cache.renders(), steps.size());
    cache.SetFrame(2);  // a size from an earlier frame: exact
    const platform::TextTexture* exact = cache.Get("阶段", 30, true);
    ASSERT_NE(exact, nullptr);
    EXPECT_FLOAT_EQ(exact->scale, 1.0f);
    EXPECT_EQ(cache.renders(), steps.size() + 1);
    EXPECT_NE(cache.Get("阶段", 30, false), nullptr);  // the regular weight: its own font
    EXPECT_EQ(cache.fontOpens(), 2u);
}

TEST_P(SdlRendererTest, LabelTurnedAboutTheVerticalAxisShrinksWithItsBox) {
    // The horizontal extent of the label's ink, turned by some angle.
    auto inkSpan = [&](float turnDegrees) {
        engine::Scene scene;
        engine::Node* n = scene.canvas()->AddChild("label");
        n->SetSizeDelta({400, 200});
        n->SetAnchoredPosition({0, 0});  // the canvas centre
        n->SetLocalEulerAngles({0, turnDegrees, 0});
        auto* label = n->AddComponent<engine::Label>();
        label->text = "8888";
        label->fontSize = 120;
        engine::DrawList built;
        engine::BuildDrawList(scene, built);
        list.cmds.clear();
        list.cmds.push_back(Quad(0, 0, 1080, 1920, kBack));
        for (const DrawCmd& c : built.cmds)
            list.cmds.push_back(c);
        Render();
        float lo = 1e9f, hi = -1e9f;
        for (float x = 0; x < 1080; x += 2)
            for (float y = 900; y < 1020; y += 2) {
                const uint8_t* p = At(x, y);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
            }
        return hi - lo;
    };
    float flat = inkSpan(0);
    float turned = inkSpan(60);  // cos 60 = 0.5
    EXPECT_GT(flat, 150);
    EXPECT_NEAR(turned, flat * 0.5f, 12);
}

TEST_P(SdlRendererTest, TextCacheIsBoundedAndDropsTheLeastRecentlyUsed) {
    platform::TextCache& cache = renderer->text();
    cache.maxEntries = 3;
    // Sizes that are steps themselves, so every request is rendered exact.
    for (const char* t : {"1", "2", "3"})
        ASSERT_NE(cache.Get(t, 42, false), nullptr);
    cache.Get("1", 42, false);  // "1" is now the most recent
    cache.Get("4", 42, false);  // evicts "2"
    EXPECT_EQ(cache.size(), 3u);
    uint64_t before = cache.renders();
    cache.Get("1", 42, false);
    cache.Get("3", 42, false);
    EXPECT_EQ(cache.renders(), before);  // both still cached
    cache.Get("2", 42, false);
    EXPECT_EQ(cache.renders(), before + 1);  // rendered again
    // Size and weight are part of the key.
    cache.Get("2", 56, false);
    cache.Get("2", 56, true);
    EXPECT_EQ(cache.renders(), before + 3);
    EXPECT_EQ(cache.size(), 3u);
}

TEST_P(SdlRendererTest, LetterboxBarsStayClearOfContent) {
    SDL_Surface* wide = SDL_CreateRGBSurfaceWithFormat(0, 1080, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(wide);
    {
        platform::SdlRenderer wideRenderer(r, font);
        wideRenderer.rectFastPath = GetParam();
        wideRenderer.SetSoftwareTarget(wide);
        list.cmds.push_back(Quad(-500, 0, 1580, 1900, {1, 0, 0, 1}));  // spills off the sides
        wideRenderer.Draw(list, textures);
        int ww = 0, hh = 0;
        ASSERT_TRUE(wideRenderer.ReadPixels(pixels, ww, hh));
        ASSERT_EQ(ww, 1080);
        auto px = [&](int x, int y) { return &pixels[static_cast<size_t>((y * ww + x) * 4)]; };
        SDL_Color bar = wideRenderer.barColor;
        EXPECT_TRUE(Is(px(100, 480), bar.r, bar.g, bar.b));   // left bar
        EXPECT_TRUE(Is(px(540, 480), 255, 0, 0));             // canvas
        EXPECT_TRUE(Is(px(1000, 480), bar.r, bar.g, bar.b));  // right bar

        // Under an opaque background over the whole canvas the bars take its colour, and
        // still nothing else reaches them.
        list.cmds.insert(list.cmds.begin(), Quad(0, 0, 1080, 1920, {0, 0, 1, 1}));
        wideRenderer.Draw(list, textures);
        ASSERT_TRUE(wideRenderer.ReadPixels(pixels, ww, hh));
        EXPECT_TRUE(Is(px(100, 480), 0, 0, 255));
        EXPECT_TRUE(Is(px(540, 480), 255, 0, 0));
        EXPECT_TRUE(Is(px(1000, 480), 0, 0, 255));
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(wide);
}

// A turned square: on the direct path its edges are smoothed (pixels part covered) and a tapered
// quad (a tile seen in perspective) maps its texture along its own tapering sides.
TEST_P(SdlRendererTest, TurnedAndTaperedQuadsAreSmoothAndFollowTheirSides) {
    engine::Texture t;
    t.name = "halves";
    t.width = 8;
    t.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            t.rgba.push_back(x < 4 ? 0xFF0000FFu : 0xFFFF0000u);
    textures.Add(std::move(t));
    DrawCmd turned = Quad(0, 0, 0, 0, Color::White());
    // 200 units square, turned 30 degrees round (540, 1400).
    const float c = 100 * std::cos(0.5235988f), s = 100 * std::sin(0.5235988f);
    const Vec2 local[4] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    for (int i = 0; i < 4; ++i)
        turned.corners[i] = {540 + local[i].x * c - local[i].y * s,
                             1400 + local[i].x * s + local[i].y * c};
    // Wider apart at the right: the right side is nearer.
    DrawCmd tapered = Quad(0, 0, 0, 0, Color::White(), "halves");
    tapered.corners[0] = {340, 540};
    tapered.corners[1] = {340, 660};
    tapered.corners[2] = {740, 720};
    tapered.corners[3] = {740, 480};
    list.cmds = {Quad(0, 0, 1080, 1920, Color(0, 0, 0, 1)), turned, tapered};
    Render();
    EXPECT_TRUE(Is(At(540, 1400), 255, 255, 255));
    // The texture's halves meet where its middle falls, which a tapered quad moves off the
    // middle of its diagonal.
    EXPECT_TRUE(Is(At(420, 600), 255, 0, 0, 30));
    EXPECT_TRUE(Is(At(660, 600), 0, 0, 255, 30));
    if (!GetParam()) return;  // SDL's own triangles: hard edges
    int partly = 0;
    for (float y = 1200; y < 1600; y += 2)
        for (float x = 340; x < 740; x += 2) {
            const uint8_t v = At(x, y)[0];
            if (v > 40 && v < 215) ++partly;
        }
    // A hard edge leaves next to no grey; a smooth one a pixel-wide rim all round (~400 px).
    EXPECT_GT(partly, 150);
}

INSTANTIATE_TEST_SUITE_P(Paths, SdlRendererTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "CopiesAndFills" : "Geometry";
                         });

TEST_P(SdlRendererTest, AQuarterTurnedTextureKeepsItsTurn) {
    // A texture red on its left half and blue on its right, on a quad turned a quarter: its
    // left edge (u = 0) at the top of the screen, so red above blue. SDL's software renderer
    // would draw such a pair of triangles as an upright copy, red on the left.
    engine::Texture t;
    t.name = "halves";
    t.width = 8;
    t.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            t.rgba.push_back(x < 4 ? 0xFF0000FFu : 0xFFFF0000u);
    textures.Add(std::move(t));
    DrawCmd d = Quad(0, 0, 0, 0, Color::White(), "halves");
    // Local corners of a 200 x 100 quad turned -90 degrees round (540, 960).
    d.corners[0] = {490, 1060};  // bottom-left
    d.corners[1] = {590, 1060};  // top-left
    d.corners[2] = {590, 860};   // top-right
    d.corners[3] = {490, 860};   // bottom-right
    list.cmds = {Quad(0, 0, 1080, 1920, Color(0, 0, 0, 1)), d};
    Render();
    EXPECT_TRUE(Is(At(540, 1020), 255, 0, 0))
        << int(At(540, 1020)[0]) << "," << int(At(540, 1020)[2]);
    EXPECT_TRUE(Is(At(540, 900), 0, 0, 255)) << int(At(540, 900)[0]) << "," << int(At(540, 900)[2]);
}

}  // namespace
