// TextInput.cpp: the one installed keyboard.
#include "engine/TextInput.h"

namespace engine {

namespace {
ITextInput* g_input = nullptr;
}

ITextInput* TextInput() {
    return g_input;
}

void SetTextInput(ITextInput* input) {
    g_input = input;
}

}  // namespace engine
