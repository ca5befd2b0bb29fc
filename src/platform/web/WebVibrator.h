// WebVibrator.h: engine::IVibrator on the browser's vibration call; a silent no-op where the
// browser has none (desktop browsers, iOS Safari).
#pragma once

#include "engine/Services.h"

namespace platform {

class WebVibrator : public engine::IVibrator {
  public:
    void Vibrate(int64_t milliseconds) override;
    void Cancel() override;
};

}  // namespace platform
