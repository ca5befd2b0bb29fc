// SceneTexturesTest.cpp: a launch makes a shape only when something first draws it, and every
// shape a frame names is there to draw.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/DrawList.h"
#include "engine/Textures.h"
#include "game/GameFixture.h"

namespace game::testing {
namespace {

// The board's and the opening's shapes and the stage strip's: none is on a first run's first
// screen, the consent panel.
const char* const kBoardShapes[] = {"cell", "cell_ring", "circle",     "intro_square", "intro_fill",
                                    "glow", "fade_down", "stage_disc", "stage_ring",   "hud_ring"};

class SceneTexturesTest : public GameFixture {
  protected:
    // A frame drawn as a renderer draws it: every texture the draw list names is asked for.
    // Names a frame asked for that the registry does not know are collected.
    void DrawFrame() {
        Frames(1);
        for (const engine::DrawCmd& cmd : scene->BuildDrawList().cmds) {
            const std::string name = cmd.texture.empty() ? "white" : cmd.texture;
            if (cmd.kind == engine::DrawCmd::Kind::Quad && !scene->textures().Get(name))
                unknown.insert(name);
        }
    }
    std::set<std::string> unknown;
};

TEST_F(SceneTexturesTest, TheBoardsShapesWaitForTheBoard) {
    Launch();
    DrawFrame();
    ASSERT_TRUE(gs->panels.privacy->activeInHierarchy());
    for (const char* name : kBoardShapes) {
        EXPECT_TRUE(scene->textures().Has(name)) << name << " is promised";
        EXPECT_FALSE(scene->textures().Made(name)) << name << " is made before it is drawn";
    }
    // The board comes in after the consent: its shapes are made as it is drawn.
    Press("agree");
    for (int i = 0; i < 240; ++i)
        DrawFrame();
    ASSERT_GT(Board()->TotalCells(), 0);
    EXPECT_TRUE(scene->textures().Made("cell"));
    EXPECT_TRUE(scene->textures().Made("circle"));
    EXPECT_TRUE(unknown.empty()) << *unknown.begin() << " is drawn but never registered";
}

TEST_F(SceneTexturesTest, EveryShapeOfTheOpeningIsThereWhenFirstDrawn) {
    Launch({{kRecordPath, R"({"privacyPass":true,"guideFinish":true})"}});
    for (int i = 0; i < 300; ++i)
        DrawFrame();
    ASSERT_GT(Board()->TotalCells(), 0);
    for (const char* name : {"cell", "circle", "intro_square", "intro_fill", "glow"}) {
        EXPECT_TRUE(scene->textures().Made(name)) << name << " was never drawn";
        const engine::Texture* t = scene->textures().Get(name);
        ASSERT_NE(t, nullptr);
        EXPECT_GT(t->width, 0) << name;
        EXPECT_EQ(t->name, name);
    }
    EXPECT_TRUE(unknown.empty()) << *unknown.begin() << " is drawn but never registered";
}

}  // namespace
}  // namespace game::testing
