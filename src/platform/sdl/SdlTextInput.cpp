// SdlTextInput.cpp: the text typed into the window, a character at a time.
#include "platform/sdl/SdlTextInput.h"

#include <SDL.h>

namespace platform {

SdlTextInput::~SdlTextInput() {
    if (active_) SDL_StopTextInput();
}

void SdlTextInput::Begin(const std::string& initial, size_t maxBytes,
                         std::function<void(const std::string&)> changed,
                         std::function<void()> submitted) {
    text_ = initial;
    maxBytes_ = maxBytes;
    changed_ = std::move(changed);
    submitted_ = std::move(submitted);
    active_ = true;
    SDL_StartTextInput();
}

void SdlTextInput::End() {
    if (!active_) return;
    active_ = false;
    changed_ = nullptr;
    submitted_ = nullptr;
    SDL_StopTextInput();
}

bool SdlTextInput::Handle(const SDL_Event& e) {
    if (!active_) return false;
    if (e.type == SDL_TEXTINPUT) {
        const std::string typed = e.text.text;
        if (text_.size() + typed.size() <= maxBytes_) text_ += typed;
    } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) {
        // Back over one UTF-8 character: its continuation bytes, then its first byte.
        while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80)
            text_.pop_back();
        if (!text_.empty()) text_.pop_back();
    } else if (e.type == SDL_KEYDOWN &&
               (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
        // The handler may end the input, and with it this object's handlers.
        if (auto submitted = submitted_) submitted();
        return true;
    } else {
        return false;
    }
    if (auto changed = changed_) changed(text_);
    return true;
}

}  // namespace platform
