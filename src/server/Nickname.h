// Nickname.h: what a player may be called on a board.
#pragma once

#include <string>

namespace server {

// 1 to 16 characters once trimmed, in NFC, without control, invisible, unassigned or private
// characters (ordinary spaces inside are fine). `reason` says what is wrong otherwise.
struct NicknameCheck {
    bool ok = false;
    std::string value;      // trimmed and normalised, when ok
    std::string reason;     // when not
    const char* code = "";  // the reason's code, the same in every answer
};
NicknameCheck CheckNickname(const std::string& utf8);

constexpr int kNicknameMaxChars = 16;

}  // namespace server
