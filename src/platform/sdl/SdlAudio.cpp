// SdlAudio.cpp: opening the device, loading the synthesised clips, channel handling.
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "platform/common/SoundSynth.h"
#include "platform/sdl/QuietStderr.h"

namespace platform {

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}

SdlAudio::SdlAudio(bool openDevice) : wanted_(openDevice) {}

bool SdlAudio::OpenDevice() {
    if (!wanted_ || tried_) return open_;
    tried_ = true;
    // Probing for a device prints nothing: without a sound card the sound libraries would fill
    // the terminal; the one line below says what it means.
    std::string error;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!error.empty()) {
        engine::LogMessage("No audio device (" + error + "); the game runs without sound");
        return false;
    }
    open_ = true;
    Mix_AllocateChannels(kEffectChannels);
    Mix_ReserveChannels(1);  // channel 0 is the music channel
    Mix_GroupChannels(1, kEffectChannels - 1, kEffectGroup);
    // The music loop is long to make and nothing plays it at start, so it waits for PlayMusic.
    for (const std::string& name : SoundClipNames())
        if (!IsMusicClip(name)) Load(name);
    return true;
}

Mix_Chunk* SdlAudio::Load(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second.get();
    std::vector<float> samples = SynthesizeClip(name);
    if (samples.empty()) return nullptr;
    std::vector<uint8_t> wav = EncodeWav(samples);
    // The mixer converts the clip to the device's format while loading it.
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        engine::LogWarning("Sound " + name + " could not be prepared: " + Mix_GetError());
        return nullptr;
    }
    chunks_[name].reset(chunk);
    return chunk;
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::HasClip(const std::string& clip) const {
    for (const std::string& n : SoundClipNames())
        if (n == clip) return true;
    return false;
}

void SdlAudio::PlayOneShot(const std::string& clip) {
    if (!OpenDevice()) return;
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return;
    int channel = Mix_GroupAvailable(kEffectGroup);
    if (channel < 0) {
        // Every effect channel busy: the oldest effect gives way to the new one.
        channel = Mix_GroupOldest(kEffectGroup);
        if (channel >= 0) Mix_HaltChannel(channel);
    }
    if (channel >= 0) Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudio::PlayMusic(const std::string& clip) {
    if (!OpenDevice()) return;
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return;
    Mix_HaltChannel(kMusicChannel);
    Mix_Volume(kMusicChannel, MIX_MAX_VOLUME / 2);
    Mix_PlayChannel(kMusicChannel, chunk, -1);
}

void SdlAudio::StopMusic() {
    if (open_) Mix_HaltChannel(kMusicChannel);
}

}  // namespace platform
