// VibrateManagerTest.cpp: vibration through the vibrator service; one manager, made on use.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Scene.h"
#include "game/Vibrate/VibrateManager.h"
#include "game/Vibrate/VibrateUtils.h"

namespace game {
namespace {

// Follows vibration requests from the manager and its shortcut down to the scene's recording
// vibrator, whose list of lengths and cancel count the tests read. Each test makes its scene
// first, because the manager is then obtained without naming one.
engine::RecordingVibrator& Vibrator(engine::Scene& s) {
    return static_cast<engine::RecordingVibrator&>(*s.services().vibrator);
}

TEST(VibrateManagerTest, MadeOnFirstUseAndTheSameAfterwards) {
    engine::Scene scene;
    VibrateManager* m = VibrateManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->node()->name, "VibrateManager");
    EXPECT_EQ(VibrateManager::Instance(), m);
    m->Vibrate(20);
    m->Vibrate(20);
    m->Vibrate();
    // The call without an argument also arrives as 20.
    EXPECT_EQ(Vibrator(scene).calls, (std::vector<int64_t>{20, 20, 20}));
    m->CancelVibration();
    m->VibrateWithHaptic(3);
    EXPECT_EQ(Vibrator(scene).cancels, 1);
    // The haptic call adds no timed vibration, so the count stays at three.
    EXPECT_EQ(Vibrator(scene).calls.size(), 3u);
}

TEST(VibrateManagerTest, ASecondManagerDestroysItselfAndADestroyedOneIsReplaced) {
    engine::Scene scene;
    VibrateManager* first = VibrateManager::Instance();
    auto* second = scene.canvas()->AddChild("Another")->AddComponent<VibrateManager>();
    // The duplicate is already marked destroyed when AddComponent returns, with no frame needed in
    // between.
    EXPECT_TRUE(second->node()->IsDestroyed());
    EXPECT_EQ(VibrateManager::Instance(), first);
    first->node()->Destroy();
    // This frame lets the deletion happen before the manager is asked for again.
    scene.Frame(1.0f / 60.0f);
    VibrateManager* fresh = VibrateManager::Instance();
    ASSERT_NE(fresh, nullptr);
    fresh->Vibrate(5);
    EXPECT_EQ(Vibrator(scene).calls, (std::vector<int64_t>{5}));
}

TEST(VibrateManagerTest, TheShortcutUsesTheDefaultLength) {
    engine::Scene scene;
    VibrateUtils::Vibrate();
    EXPECT_EQ(Vibrator(scene).calls, (std::vector<int64_t>{VibrateUtils::kDefaultMilliseconds}));
}

}  // namespace
}  // namespace game
