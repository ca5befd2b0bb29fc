// WebVibrator.cpp: navigator.vibrate, bounded to what the call accepts.
#include "platform/web/WebVibrator.h"

#include <algorithm>

#include "platform/web/JsBridge.h"

namespace platform {

void WebVibrator::Vibrate(int64_t milliseconds) {
    if (milliseconds <= 0) return;
    nm_vibrate(static_cast<int>(std::min<int64_t>(milliseconds, 10000)));
}

void WebVibrator::Cancel() {
    nm_vibrate(0);
}

}  // namespace platform
