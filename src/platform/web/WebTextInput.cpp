// WebTextInput.cpp: the page's input element and what it tells the game.
#include "platform/web/WebTextInput.h"

#include <emscripten.h>

#include "platform/web/JsBridge.h"

namespace platform {

WebTextInput* g_input = nullptr;

WebTextInput::~WebTextInput() {
    End();
    if (g_input == this) g_input = nullptr;
}

void WebTextInput::Begin(const std::string& initial, size_t maxBytes,
                         std::function<void(const std::string&)> changed,
                         std::function<void()> submitted) {
    changed_ = std::move(changed);
    submitted_ = std::move(submitted);
    active_ = true;
    g_input = this;
    nm_text_input_begin(initial.c_str(), static_cast<int>(maxBytes));
}

void WebTextInput::End() {
    if (!active_) return;
    active_ = false;
    changed_ = nullptr;
    submitted_ = nullptr;
    nm_text_input_end();
}

void WebTextInput::Changed(const std::string& text) {
    if (auto f = changed_) f(text);
}

void WebTextInput::Submitted() {
    if (auto f = submitted_) f();
}

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE void nm_text_input_changed(const char* text) {
    if (platform::g_input && text) platform::g_input->Changed(text);
}

extern "C" EMSCRIPTEN_KEEPALIVE void nm_text_input_submitted() {
    if (platform::g_input) platform::g_input->Submitted();
}
