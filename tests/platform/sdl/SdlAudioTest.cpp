// SdlAudioTest.cpp: the mixer with SDL's dummy audio driver: clips load, one-shots overlap, the
// music channel is separate, and a missing device leaves a silent but working service.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/Services.h"
#include "platform/common/SoundSynth.h"
#include "platform/sdl/SdlAudio.h"

namespace {

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::SetServices(&services);
    }
    void TearDown() override { engine::SetServices(nullptr); }
    engine::Services services;
};

// Start-up does not wait for the device: it opens with the first sound, and never for a
// service made silent.
TEST_F(SdlAudioTest, TheDeviceOpensAtTheFirstSoundNotBefore) {
    {
        platform::SdlAudio audio(true);
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
        audio.PlayOneShot("CellTap");
        EXPECT_TRUE(audio.deviceOpen());
        EXPECT_EQ(Mix_Playing(-1), 1);
    }
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
    platform::SdlAudio silent(false);
    silent.PlayOneShot("CellTap");
    silent.PlayMusic("BackgroundMusic");
    EXPECT_FALSE(silent.deviceOpen());
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

TEST_F(SdlAudioTest, OneShotsOverlapOnTheEffectChannels) {
    platform::SdlAudio audio(true);
    ASSERT_TRUE(audio.OpenDevice());
    for (const std::string& n : platform::SoundClipNames())
        EXPECT_TRUE(audio.HasClip(n)) << n;
    EXPECT_FALSE(audio.HasClip("Fanfare"));
    // The music loop is made on first use; make it now so no clip ends while it is made.
    audio.PlayMusic("BackgroundMusic");
    audio.StopMusic();
    audio.PlayOneShot("GameOver");
    audio.PlayOneShot("GameOver");
    audio.PlayOneShot("RowEliminate");
    EXPECT_EQ(Mix_Playing(-1), 3);  // none cut another off
    EXPECT_EQ(Mix_Playing(platform::SdlAudio::kMusicChannel), 0);
    audio.PlayMusic("BackgroundMusic");
    EXPECT_EQ(Mix_Playing(platform::SdlAudio::kMusicChannel), 1);
    audio.PlayOneShot("Tips");
    EXPECT_EQ(Mix_Playing(-1), 5);
    audio.StopMusic();
    EXPECT_EQ(Mix_Playing(platform::SdlAudio::kMusicChannel), 0);
    audio.PlayOneShot("NoSuchClip");  // ignored, nothing breaks
}

TEST_F(SdlAudioTest, MoreOneShotsThanChannelsReplaceTheOldest) {
    platform::SdlAudio audio(true);
    ASSERT_TRUE(audio.OpenDevice());
    for (int i = 0; i < 40; ++i)
        audio.PlayOneShot("GameOver");
    EXPECT_EQ(Mix_Playing(-1), platform::SdlAudio::kEffectChannels - 1);
    EXPECT_EQ(Mix_Playing(platform::SdlAudio::kMusicChannel), 0);  // never taken by an effect
}

TEST_F(SdlAudioTest, NoDeviceIsSilentAndLogsOnce) {
    auto owned = std::make_unique<engine::RecordingLog>();
    engine::RecordingLog* log = owned.get();
    services.log = std::move(owned);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        platform::SdlAudio audio(true);
        EXPECT_FALSE(audio.deviceOpen());
        EXPECT_TRUE(audio.HasClip("CellTap"));  // the game still sees its clips
        audio.PlayOneShot("CellTap");
        audio.PlayMusic("BackgroundMusic");
        audio.StopMusic();
    }
    EXPECT_EQ(log->entries.size(), 1u);
    EXPECT_TRUE(log->Contains("without sound"));
    EXPECT_TRUE(log->Texts(engine::LogLevel::Error).empty());  // not an error
}

}  // namespace
