// AudioRecorder.h: passes every request on to the real audio and remembers the one-shot clip
// names, so the automation state line can report the sounds since the previous state.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Services.h"

namespace app {

class AudioRecorder : public engine::IAudio {
  public:
    explicit AudioRecorder(std::unique_ptr<engine::IAudio> inner) : inner_(std::move(inner)) {}
    void PlayOneShot(const std::string& clip) override {
        played_.push_back(clip);
        inner_->PlayOneShot(clip);
    }
    void PlayMusic(const std::string& clip) override { inner_->PlayMusic(clip); }
    void StopMusic() override { inner_->StopMusic(); }
    bool HasClip(const std::string& clip) const override { return inner_->HasClip(clip); }

    // The clips played since the previous call.
    std::vector<std::string> TakePlayed() { return std::exchange(played_, {}); }

  private:
    std::unique_ptr<engine::IAudio> inner_;
    std::vector<std::string> played_;
};

}  // namespace app
