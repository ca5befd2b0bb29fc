// SoundManager.h: plays sound effects (honouring the sound switch) and one music track.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "game/Sound/SoundClip.h"

namespace game {

class GameLocalDataManager;

// One entry of the scene's sound list: which clip plays for a sound.
struct AudioClipInfo {
    SoundClip soundClip = SoundClip::CellTap;
    std::string clip;  // the audio backend's clip name
};

class SoundManager : public engine::Behaviour {
  public:
    // The live manager of the current scene; the first one wins and later ones destroy
    // themselves.
    static SoundManager* Instance();

    std::vector<AudioClipInfo> soundClips;      // set by the scene
    GameLocalDataManager* localData = nullptr;  // the sound switch; set by the scene
    std::map<SoundClip, std::string> soundClipDictionary;

    // Plays an effect once (effects overlap); silent when the sound switch is off.
    void PlaySound(SoundClip clip);
    void PlayMusic(SoundClip clip);
    void StopMusic();

    // The list the scene uses: every sound, each clip named like its enumerator.
    static std::vector<AudioClipInfo> DefaultClips();

    void Awake() override;
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
