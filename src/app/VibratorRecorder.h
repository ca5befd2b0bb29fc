// VibratorRecorder.h: passes vibration requests on and remembers their lengths for the
// automation state line.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Services.h"

namespace app {

class VibratorRecorder : public engine::IVibrator {
  public:
    explicit VibratorRecorder(std::unique_ptr<engine::IVibrator> inner)
        : inner_(std::move(inner)) {}
    void Vibrate(int64_t ms) override {
        calls_.push_back(ms);
        inner_->Vibrate(ms);
    }
    void Cancel() override { inner_->Cancel(); }

    // The vibration lengths (milliseconds) since the previous call.
    std::vector<int64_t> TakeCalls() { return std::exchange(calls_, {}); }

  private:
    std::unique_ptr<engine::IVibrator> inner_;
    std::vector<int64_t> calls_;
};

}  // namespace app
