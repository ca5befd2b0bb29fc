// SoundSynthTest.cpp: every clip of the sound table is made, fits the sample range, starts and
// ends without a click, and loads as WAV.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/common/SoundSynth.h"

namespace {

TEST(SoundSynth, EveryTableClipIsShortCleanAndLoadable) {
    ASSERT_EQ(platform::SoundClipNames().size(), 12u);
    for (const std::string& name : platform::SoundClipNames()) {
        std::vector<float> s = platform::SynthesizeClip(name);
        ASSERT_FALSE(s.empty()) << name;
        float seconds = static_cast<float>(s.size()) / platform::kSynthRate;
        if (name != "BackgroundMusic") {
            EXPECT_LT(seconds, 1.5f) << name;
        }
        float peak = 0;
        for (float v : s)
            peak = std::max(peak, std::fabs(v));
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.1f) << name;  // audible
        EXPECT_LT(std::fabs(s.front()), 0.02f) << name;
        EXPECT_LT(std::fabs(s.back()), 0.02f) << name;

        std::vector<uint8_t> wav = platform::EncodeWav(s);
        SDL_AudioSpec spec{};
        Uint8* buf = nullptr;
        Uint32 len = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
        ASSERT_NE(SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len), nullptr) << name << SDL_GetError();
        EXPECT_EQ(spec.freq, platform::kSynthRate);
        EXPECT_EQ(spec.channels, 1);
        EXPECT_EQ(len, s.size() * 2);
        SDL_FreeWAV(buf);
    }
    EXPECT_TRUE(platform::SynthesizeClip("NoSuchClip").empty());
}

TEST(SoundSynth, ClipsDifferFromEachOther) {
    // Each event should be told apart by ear; at least the lengths or contents differ.
    const auto& names = platform::SoundClipNames();
    std::vector<std::vector<float>> clips;
    for (const auto& n : names)
        clips.push_back(platform::SynthesizeClip(n));
    for (size_t i = 0; i < names.size(); ++i)
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_NE(clips[i], clips[j]) << names[i] << " " << names[j];
}

}  // namespace
