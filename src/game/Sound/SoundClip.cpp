// SoundClip.cpp: enumerator names of the sounds.
#include "game/Sound/SoundClip.h"

namespace game {

// Maps each sound to the text of its enumerator, which SoundManager uses both as the default audio
// clip name and in its warnings, so changing a string here also changes which clip is asked for.
const char* SoundClipName(SoundClip clip) {
    switch (clip) {
        case SoundClip::CellTap:
            return "CellTap";
        case SoundClip::CellError:
            return "CellError";
        case SoundClip::Eliminate:
            return "Eliminate";
        case SoundClip::RowEliminate:
            return "RowEliminate";
        case SoundClip::Tips:
            return "Tips";
        case SoundClip::GameOver:
            return "GameOver";
        case SoundClip::NoEliminate:
            return "NoEliminate";
        case SoundClip::OpenPanel:
            return "OpenPanel";
        case SoundClip::ButtonClick:
            return "ButtonClick";
        case SoundClip::Shoot:
            return "Shoot";
        case SoundClip::Explosion:
            return "Explosion";
        case SoundClip::BackgroundMusic:
            return "BackgroundMusic";
    }
    // Each enumerator returns above, so only a value cast from an integer outside 0 to 11 gets
    // here.
    return "Unknown";
}

}  // namespace game
