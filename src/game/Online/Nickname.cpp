// Nickname.cpp: UTF-8 decoding and the character classes the nickname rules name.
#include "game/Online/Nickname.h"

#include <cstdint>
#include <vector>

namespace game::online {

namespace {

// Decodes one code point; -1 for a malformed, overlong or surrogate sequence.
int32_t Decode(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) return -1;
    int32_t cp = len == 1 ? c : c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((b(i + static_cast<size_t>(k)) & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (b(i + static_cast<size_t>(k)) & 0x3F);
    }
    static constexpr int32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<size_t>(len);
    return cp;
}

bool IsSpace(int32_t c) {
    return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0;
}

bool IsControl(int32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Characters that take no room on screen: two names that look the same must not differ by one.
bool IsInvisible(int32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

bool IsCombining(int32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x3099 || c == 0x309A;
}

// A Latin letter that, followed by a common accent (grave to cedilla), has a composed form:
// NFC would fold the pair into one character, so the name is not in NFC as typed.
bool ComposesWith(int32_t base, int32_t mark) {
    if (mark < 0x300 || mark > 0x327) return false;
    const bool letter = (base >= 'A' && base <= 'Z') || (base >= 'a' && base <= 'z');
    if (!letter) return false;
    switch (mark) {
        case 0x300:  // grave
        case 0x301:  // acute
        case 0x302:  // circumflex
        case 0x303:  // tilde
        case 0x308:  // diaeresis
        case 0x30A:  // ring
        case 0x30C:  // caron
        case 0x327:  // cedilla
            return std::string_view("AaEeIiOoUuYyNnCcSsZzRrGgKkLlTtDdHhWwJj")
                       .find(static_cast<char>(base)) != std::string_view::npos;
        default:
            return false;
    }
}

}  // namespace

NicknameCheck CheckNickname(std::string_view text) {
    NicknameCheck out;
    std::vector<int32_t> cps;
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        const int32_t cp = Decode(text, i);
        if (cp < 0) {
            out.reason = "包含无法识别的字符";  // "holds bytes that are no character"
            return out;
        }
        cps.push_back(cp);
    }
    starts.push_back(text.size());
    size_t first = 0, last = cps.size();
    while (first < last && IsSpace(cps[first]))
        ++first;
    while (last > first && IsSpace(cps[last - 1]))
        --last;
    out.name = std::string(text.substr(starts[first], starts[last] - starts[first]));
    out.chars = static_cast<int>(last - first);
    for (size_t k = first; k < last; ++k) {
        const int32_t c = cps[k];
        if (IsControl(c) || IsInvisible(c)) {
            out.reason = "不能包含控制字符或不可见字符";  // "no control or invisible characters"
            return out;
        }
        if (IsCombining(c) && (k == first || ComposesWith(cps[k - 1], c))) {
            out.reason = "请直接输入带声调的字母";  // "type the accented letter itself"
            return out;
        }
    }
    if (out.chars == 0) {
        out.reason = "请输入昵称";  // "enter a nickname"
        return out;
    }
    if (out.chars > kNicknameMaxChars) {
        out.reason = "昵称最多 16 个字";  // "at most 16 characters"
        return out;
    }
    out.ok = true;
    return out;
}

}  // namespace game::online
