// SoundManager.cpp: effects through the audio service, gated by the sound switch.
#include "game/Sound/SoundManager.h"

#include "engine/Node.h"
#include "engine/Services.h"
#include "game/Game.h"
#include "game/GameData/GameLocalDataManager.h"

namespace game {

// Keeps one registered manager per scene and turns a sound into a backend clip name through a
// dictionary that Awake fills from the scene's list. The list must therefore be set before Awake
// runs; a sound without an entry is logged and skipped.
SoundManager* SoundManager::Instance() {
    return CurrentInstance<SoundManager>();
}

std::vector<AudioClipInfo> SoundManager::DefaultClips() {
    std::vector<AudioClipInfo> clips;
    // Relies on the enumerators running from 0 without gaps and on kSoundClipCount matching them.
    for (int i = 0; i < kSoundClipCount; ++i) {
        const auto clip = static_cast<SoundClip>(i);
        clips.push_back({clip, SoundClipName(clip)});
    }
    return clips;
}

void SoundManager::Awake() {
    Game& game = Game::Of(*scene());
    // A later manager leaves before registering, so the first one stays the instance.
    if (SoundManager* live = game.Registered<SoundManager>(); live && live != this) {
        node()->Destroy();
        return;
    }
    game.Register(this);
    soundClipDictionary.clear();
    for (const AudioClipInfo& info : soundClips)
        soundClipDictionary[info.soundClip] = info.clip;
}

void SoundManager::PlaySound(SoundClip clip) {
    // Without local data the switch counts as on.
    const GameData* data = localData ? localData->GetGameData() : nullptr;
    if (data && !data->AudioOn()) return;
    auto it = soundClipDictionary.find(clip);
    if (it == soundClipDictionary.end()) {
        engine::LogWarning(std::string("Sound clip not found: ") + SoundClipName(clip));
        return;
    }
    engine::Svc().audio->PlayOneShot(it->second);
}

// Music does not consult the sound switch.
void SoundManager::PlayMusic(SoundClip clip) {
    auto it = soundClipDictionary.find(clip);
    if (it == soundClipDictionary.end()) {
        engine::LogWarning(std::string("Music clip not found: ") + SoundClipName(clip));
        return;
    }
    engine::Svc().audio->PlayMusic(it->second);
}

void SoundManager::StopMusic() {
    engine::Svc().audio->StopMusic();
}

}  // namespace game
