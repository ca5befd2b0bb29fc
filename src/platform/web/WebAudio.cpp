// WebAudio.cpp: clip buffers from the synthesiser, playing through library_web.js.
#include "platform/web/WebAudio.h"

#include <vector>

#include "platform/common/SoundSynth.h"
#include "platform/web/JsBridge.h"

namespace platform {

bool WebAudio::HasClip(const std::string& clip) const {
    for (const std::string& n : SoundClipNames())
        if (n == clip) return true;
    return false;
}

bool WebAudio::Prepare(const std::string& clip) {
    // The browser is asked first, so a clip made ahead or already played is not synthesised twice.
    if (nm_audio_has(clip.c_str())) return true;
    // A clip that failed once is not tried again, which would cost a synthesis at each play.
    if (failed_.count(clip) || !HasClip(clip)) return false;
    std::vector<float> samples = SynthesizeClip(clip);
    if (samples.empty() || !nm_audio_make(clip.c_str(), samples.data(),
                                          static_cast<int>(samples.size()), kSynthRate)) {
        failed_.insert(clip);
        return false;
    }
    return true;
}

bool WebAudio::PrepareAhead() {
    const std::vector<std::string>& names = SoundClipNames();
    while (ahead_ < names.size()) {
        // The index moves on before the work, so a clip that fails cannot hold up the ones after
        // it. Music names are passed over within the same call, and true means only that one
        // effect was looked at.
        const std::string& clip = names[ahead_++];
        if (IsMusicClip(clip)) continue;
        Prepare(clip);
        return true;
    }
    return false;
}

void WebAudio::PlayOneShot(const std::string& clip) {
    if (Prepare(clip)) nm_audio_play(clip.c_str());
}

void WebAudio::PlayMusic(const std::string& clip) {
    if (Prepare(clip)) nm_audio_music(clip.c_str());
}

void WebAudio::StopMusic() {
    nm_audio_stop_music();
}

}  // namespace platform
