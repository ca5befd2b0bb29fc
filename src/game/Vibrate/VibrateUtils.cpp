// VibrateUtils.cpp: the platform's default vibration.
#include "game/Vibrate/VibrateUtils.h"

#include "engine/Services.h"

namespace game {

void VibrateUtils::Vibrate() {
    engine::Svc().vibrator->Vibrate(kDefaultMilliseconds);
}

}  // namespace game
