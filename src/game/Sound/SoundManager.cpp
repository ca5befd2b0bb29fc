// SoundManager.cpp: effects through the audio service, gated by the sound switch.
#include "game/Sound/SoundManager.h"

#include "engine/Node.h"
#include "engine/Services.h"
#include "game/GameData/GameLocalDataManager.h"

namespace game {

namespace {
SoundManager* g_instance = nullptr;
}

SoundManager* SoundManager::Instance() {
    return g_instance;
}

std::vector<AudioClipInfo> SoundManager::DefaultClips() {
    std::vector<AudioClipInfo> clips;
    for (int i = 0; i < kSoundClipCount; ++i) {
        const auto clip = static_cast<SoundClip>(i);
        clips.push_back({clip, SoundClipName(clip)});
    }
    return clips;
}

void SoundManager::Awake() {
    if (g_instance && g_instance != this) {
        node()->Destroy();
        return;
    }
    g_instance = this;
    soundClipDictionary.clear();
    for (const AudioClipInfo& info : soundClips)
        soundClipDictionary[info.soundClip] = info.clip;
}

void SoundManager::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

void SoundManager::PlaySound(SoundClip clip) {
    const GameData* data = GameLocalDataManager::Instance()->GetGameData();
    if (data && !data->AudioOn()) return;
    auto it = soundClipDictionary.find(clip);
    if (it == soundClipDictionary.end()) {
        engine::LogWarning(std::string("Sound clip not found: ") + SoundClipName(clip));
        return;
    }
    engine::Svc().audio->PlayOneShot(it->second);
}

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
