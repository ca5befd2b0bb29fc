// SdlTextInput.h: engine::ITextInput on SDL's text input: typed text (with the system's input
// method, so Chinese can be entered) arrives as SDL_TEXTINPUT events, backspace takes the last
// character away and enter submits.
#pragma once

#include <functional>
#include <string>

#include "engine/TextInput.h"

union SDL_Event;

namespace platform {

class SdlTextInput : public engine::ITextInput {
  public:
    ~SdlTextInput() override;
    void Begin(const std::string& initial, size_t maxBytes,
               std::function<void(const std::string&)> changed,
               std::function<void()> submitted) override;
    void End() override;
    bool Active() const { return active_; }
    // An event of the window's queue; true when it was the keyboard's for the text.
    bool Handle(const SDL_Event& e);

  private:
    bool active_ = false;
    std::string text_;
    size_t maxBytes_ = 0;
    std::function<void(const std::string&)> changed_;
    std::function<void()> submitted_;
};

}  // namespace platform
