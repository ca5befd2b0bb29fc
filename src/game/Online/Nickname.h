// Nickname.h: the score service's rules for a nickname, checked as the player types so the
// panel can say what is wrong before anything is sent.
#pragma once

#include <string>
#include <string_view>

namespace game::online {

inline constexpr int kNicknameMaxChars = 16;

struct NicknameCheck {
    bool ok = false;
    std::string name;    // the text as it would be sent: trimmed
    int chars = 0;       // code points after trimming
    std::string reason;  // for the player, empty when ok
};

// 1 to kNicknameMaxChars characters once leading and trailing spaces are gone, valid UTF-8, no
// control or invisible characters (zero-width and direction marks, soft hyphen, byte-order
// mark), no combining mark standing first, and a combining accent only where it has no composed
// form to take instead (the service keeps names in NFC, so "e" + U+0301 must be typed as "é").
NicknameCheck CheckNickname(std::string_view text);

}  // namespace game::online
