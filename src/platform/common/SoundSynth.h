// SoundSynth.h: the game's sound effects, made in code at start-up so the repository carries no
// sound files. Each clip is mono float samples in -1..1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr int kSynthRate = 44100;

// Clip names of the game's sound table, in its order.
const std::vector<std::string>& SoundClipNames();

// The looping music: seconds of sound, a hundred milliseconds and more to make.
bool IsMusicClip(const std::string& name);

// Samples of one clip at kSynthRate; empty for an unknown name.
std::vector<float> SynthesizeClip(const std::string& name);

// A 16-bit mono RIFF/WAVE file image of the samples (what SDL_mixer loads from memory).
std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate = kSynthRate);

}  // namespace platform
