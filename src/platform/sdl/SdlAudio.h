// SdlAudio.h: engine::IAudio on SDL_mixer: a group of effect channels on which one-shots overlap
// and one reserved music channel. The device is opened at the first sound, not at start-up (it
// can take a tenth of a second, and a player with sound off never needs it). Without an audio
// device it stays silent but still knows its clips, so the game behaves the same with and
// without sound.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Services.h"

struct Mix_Chunk;

namespace platform {

class SdlAudio : public engine::IAudio {
  public:
    // openDevice false: silent throughout (headless runs); true: the device opens when first
    // needed.
    explicit SdlAudio(bool openDevice);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void PlayOneShot(const std::string& clip) override;
    void PlayMusic(const std::string& clip) override;
    void StopMusic() override;
    bool HasClip(const std::string& clip) const override;

    bool deviceOpen() const { return open_; }
    // Opens the device now if it may be and has not been tried yet; whether it is open.
    bool OpenDevice();

    static constexpr int kEffectChannels = 16;
    static constexpr int kMusicChannel = 0;  // reserved, never taken by a one-shot
    static constexpr int kEffectGroup = 1;

  private:
    // The clip's chunk, made on first use; null for an unknown name.
    Mix_Chunk* Load(const std::string& name);
    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const;
    };
    bool wanted_ = false;  // the device may be opened
    bool tried_ = false;   // opening was tried (once: a missing device is not asked again)
    bool open_ = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
};

}  // namespace platform
