// SdlTextInputTest.cpp: the desktop keyboard's text for the nickname: typed text, input-method
// text of several bytes, backspace over a whole character, the byte limit and enter.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sdl/SdlTextInput.h"

namespace platform {
namespace {

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

TEST(SdlTextInput, TypesBacksOverWholeCharactersKeepsItsLimitAndSubmits) {
    SdlTextInput input;
    std::vector<std::string> seen;
    int submitted = 0;
    EXPECT_FALSE(input.Handle(Typed("x"))) << "nothing is taken before it begins";
    input.Begin(
        "An", 9, [&](const std::string& t) { seen.push_back(t); }, [&] { ++submitted; });
    EXPECT_TRUE(input.Handle(Typed("n")));
    EXPECT_TRUE(input.Handle(Typed("小明")));  // an input method's word at once
    EXPECT_TRUE(input.Handle(Typed("!")));     // past 9 bytes: refused, the text unchanged
    EXPECT_TRUE(input.Handle(Key(SDLK_BACKSPACE)));
    EXPECT_TRUE(input.Handle(Key(SDLK_BACKSPACE)));
    EXPECT_FALSE(input.Handle(Key(SDLK_LEFT))) << "other keys go to the game";
    EXPECT_TRUE(input.Handle(Key(SDLK_RETURN)));
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann", "Ann小明", "Ann小明", "Ann小", "Ann"}));
    EXPECT_EQ(submitted, 1);
    input.End();
    EXPECT_FALSE(input.Handle(Typed("y")));
    EXPECT_FALSE(input.Active());
}

}  // namespace
}  // namespace platform
