// WebTextInput.h: engine::ITextInput on an input element of the page, laid over the nickname's
// field, so the phone's own keyboard (and its input methods) types the text; the game draws it.
#pragma once

#include <functional>
#include <string>

#include "engine/TextInput.h"

namespace platform {

class WebTextInput : public engine::ITextInput {
  public:
    ~WebTextInput() override;
    void Begin(const std::string& initial, size_t maxBytes,
               std::function<void(const std::string&)> changed,
               std::function<void()> submitted) override;
    void End() override;

    // From the page (library_web.js, through WebTextInput.cpp's exports).
    void Changed(const std::string& text);
    void Submitted();

  private:
    bool active_ = false;
    std::function<void(const std::string&)> changed_;
    std::function<void()> submitted_;
};

}  // namespace platform
