// SoundClip.h: the game's sounds; each plays the audio clip named like its enumerator.
#pragma once

#include <cstdint>

namespace game {

enum class SoundClip : int32_t {
    CellTap = 0,
    CellError = 1,
    Eliminate = 2,
    RowEliminate = 3,
    Tips = 4,
    GameOver = 5,
    NoEliminate = 6,
    OpenPanel = 7,
    ButtonClick = 8,
    Shoot = 9,
    Explosion = 10,
    BackgroundMusic = 11,
};

constexpr int kSoundClipCount = 12;

// The enumerator's name ("CellTap", ...); "Unknown" outside the range.
const char* SoundClipName(SoundClip clip);

}  // namespace game
