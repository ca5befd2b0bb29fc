// TextInput.h: the platform's own keyboard for a line of text (an input element in the browser,
// SDL's text input on the desktop). The game starts it with the text so far and hears every
// change; none is installed headless, where scripts type through the automation.
#pragma once

#include <functional>
#include <string>

namespace engine {

class ITextInput {
  public:
    virtual ~ITextInput() = default;
    // Opens the keyboard on `initial`; `changed` hears the whole text after each edit and
    // `submitted` the enter key. A second Begin replaces the first.
    virtual void Begin(const std::string& initial, size_t maxBytes,
                       std::function<void(const std::string&)> changed,
                       std::function<void()> submitted) = 0;
    virtual void End() = 0;
};

// The installed keyboard, or null.
ITextInput* TextInput();
void SetTextInput(ITextInput* input);

}  // namespace engine
