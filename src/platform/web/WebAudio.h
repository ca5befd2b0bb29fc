// WebAudio.h: engine::IAudio on Web Audio. Clips are synthesised and kept as audio buffers: the
// effects ahead of their first play, in the page's idle time (making one costs a frame up to
// 5 ms), the music on its first play. One-shots overlap, one looping source is the music
// channel. Browsers start audio only after the player's first touch, so sounds asked for before
// it are silent.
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

    // Makes the next effect not made yet; false once every effect is made.
    bool PrepareAhead();

  private:
    // Makes the clip's buffer; false for an unknown clip or without Web Audio.
    bool Prepare(const std::string& clip);
    std::set<std::string> failed_;
    size_t ahead_ = 0;  // the next clip name PrepareAhead looks at
};

}  // namespace platform
