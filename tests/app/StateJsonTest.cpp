// StateJsonTest.cpp: the state line's record member follows the record without serialising it
// again for every line.
#include <gtest/gtest.h>

#include "app/StateJson.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "game/Game.h"
#include "game/scene/GameScene.h"

namespace {

class StateJsonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& files = static_cast<engine::MemoryFiles&>(*scene.services().files);
        files.files["/data/userdata.json"] = R"({"privacyPass":true,"guideFinish":true})";
        gs = game::BuildGameScene(scene);
        scene.Frames(2);
    }
    void TearDown() override { gs.reset(); }
    std::string Line(app::RecordJsonCache* cache) {
        app::StateSources s;
        s.scene = &scene;
        s.gameScene = gs.get();
        s.recordCache = cache;
        return app::BuildStateLine(s);
    }
    engine::Scene scene;
    std::unique_ptr<game::GameScene> gs;
};

TEST_F(StateJsonTest, TheRecordIsSerialisedOnlyWhenItHasChanged) {
    app::RecordJsonCache cache;
    const std::string first = Line(&cache);
    EXPECT_EQ(Line(&cache), first);
    EXPECT_EQ(Line(&cache), Line(nullptr));  // the same bytes as without a cache
    EXPECT_EQ(cache.serialisations, 1);
    // A field written without a save (the hint count's way) shows in the next line.
    game::GameData* record = gs->game->localData.GetGameData();
    record->tipsItemCount = 1;
    const std::string changed = Line(&cache);
    EXPECT_NE(changed.find(R"("tipsItemCount":1)"), std::string::npos);
    EXPECT_EQ(changed, Line(nullptr));
    EXPECT_EQ(cache.serialisations, 2);
}

}  // namespace
