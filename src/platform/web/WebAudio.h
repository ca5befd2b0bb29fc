// WebAudio.h: engine::IAudio on Web Audio. Clips are synthesised on first use and kept as audio
// buffers; one-shots overlap, one looping source is the music channel. Browsers start audio only
// after the player's first touch, so sounds asked for before it are silent.
#pragma once

#include <set>
#include <string>

#include "engine/Services.h"

namespace platform {

class WebAudio : public engine::IAudio {
  public:
    void PlayOneShot(const std::string& clip) override;
    void PlayMusic(const std::string& clip) override;
    void StopMusic() override;
    bool HasClip(const std::string& clip) const override;

  private:
    // Makes the clip's buffer; false for an unknown clip or without Web Audio.
    bool Prepare(const std::string& clip);
    std::set<std::string> failed_;
};

}  // namespace platform
