// SoundManagerTest.cpp: effects through the audio service, the sound switch, missing clips and
// the first manager winning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "game/Game.h"
#include "game/Sound/SoundManager.h"

namespace game {
namespace {

// The tests wake a SoundManager with a chosen clip list, play sounds through it and read what
// reached the recording audio and log services. Make wires the clips and the saved settings before
// attaching the node, since waking happens on attachment. The first manager to wake stays the
// shared instance.
class SoundManagerTest : public ::testing::Test {
  protected:
    SoundManager* Make(std::vector<AudioClipInfo> clips) {
        // Clips are read when the manager wakes, so they are set on a detached node first.
        auto n = std::make_unique<engine::Node>("SoundManager");
        auto* m = n->AddComponent<SoundManager>();
        m->soundClips = std::move(clips);
        m->localData = &Game::Of(scene).localData;
        // Ownership of the node moves to the canvas; m stays usable because the node itself does
        // not move.
        scene.canvas()->AddChild(std::move(n));
        return m;
    }
    engine::RecordingAudio& audio() {
        return static_cast<engine::RecordingAudio&>(*scene.services().audio);
    }
    engine::RecordingLog& log() {
        return static_cast<engine::RecordingLog&>(*scene.services().log);
    }
    engine::Scene scene;
};

TEST_F(SoundManagerTest, EveryClipIsNamedLikeItsSound) {
    const auto clips = SoundManager::DefaultClips();
    ASSERT_EQ(clips.size(), 12u);
    EXPECT_EQ(clips[0].clip, "CellTap");
    EXPECT_EQ(clips[9].clip, "Shoot");
    EXPECT_EQ(clips[11].soundClip, SoundClip::BackgroundMusic);
}

TEST_F(SoundManagerTest, EffectsOverlapAndTheLaterEntryWins) {
    SoundManager* m = Make(
        {{SoundClip::Tips, "tips_a"}, {SoundClip::Tips, "tips_b"}, {SoundClip::CellTap, "tap"}});
    EXPECT_EQ(SoundManager::Instance(), m);
    m->PlaySound(SoundClip::Tips);
    m->PlaySound(SoundClip::CellTap);
    // Tips is listed twice and plays "tips_b", the later entry; the second effect is added without
    // replacing the first.
    EXPECT_EQ(audio().oneShots, (std::vector<std::string>{"tips_b", "tap"}));
}

TEST_F(SoundManagerTest, AMissingClipIsAWarning) {
    SoundManager* m = Make({{SoundClip::CellTap, "tap"}});
    m->PlaySound(SoundClip::Shoot);
    m->PlayMusic(SoundClip::BackgroundMusic);
    EXPECT_EQ(log().Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"Sound clip not found: Shoot",
                                        "Music clip not found: BackgroundMusic"}));
    EXPECT_TRUE(audio().oneShots.empty());
}

TEST_F(SoundManagerTest, TheSoundSwitchSilencesEffectsButNotMusic) {
    SoundManager* m = Make(SoundManager::DefaultClips());
    // Switched off after the manager woke, so the setting must take effect on a running manager.
    Game::Of(scene).localData.GetGameData()->SetAudioOn(false);
    m->PlaySound(SoundClip::Eliminate);
    m->PlaySound(SoundClip::Shoot);
    EXPECT_TRUE(audio().oneShots.empty());
    // A silenced effect must not be reported as a missing clip.
    EXPECT_TRUE(log().Texts(engine::LogLevel::Warning).empty());
    m->PlayMusic(SoundClip::BackgroundMusic);
    EXPECT_TRUE(audio().musicPlaying);
    EXPECT_EQ(audio().music, "BackgroundMusic");
    m->StopMusic();
    EXPECT_FALSE(audio().musicPlaying);
}

TEST_F(SoundManagerTest, ALaterManagerDestroysItself) {
    SoundManager* first = Make({});
    SoundManager* second = Make({});
    EXPECT_EQ(SoundManager::Instance(), first);
    // The second node is only marked as destroyed at this point, so it can still be queried; after
    // the next frame the pointer must not be used.
    EXPECT_TRUE(second->node()->IsDestroyed());
    scene.Frame(1.0f / 60.0f);
    // Checked again after a frame because removing the second manager must not clear the instance
    // held by the first.
    EXPECT_EQ(SoundManager::Instance(), first);
}

}  // namespace
}  // namespace game
