// Nickname.cpp: ICU's normaliser and character properties.
#include "server/Nickname.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdio>

namespace server {

// The checks run in a fixed order: encoding, normalising, trimming, length, then characters. The
// first failure fills reason and code and returns with ok false and value empty.
NicknameCheck CheckNickname(const std::string& utf8) {
    NicknameCheck out;
    // Invalid UTF-8 first: ICU would quietly replace it.
    {
        int32_t i = 0;
        const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
        const auto n = static_cast<int32_t>(utf8.size());
        while (i < n) {
            UChar32 c;
            // Moves i past one code point and sets c negative when the bytes are ill-formed.
            U8_NEXT(s, i, n, c);
            if (c < 0) {
                out.reason = "the nickname is not valid UTF-8";
                out.code = "nickname-invalid";
                return out;
            }
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    // A shared instance owned by ICU, so it must not be deleted.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        out.reason = "nicknames cannot be checked now";
        out.code = "nickname-unchecked";
        return out;
    }
    // Done before counting, so that "e" followed by a combining acute accent becomes one
    // character.
    icu::UnicodeString text = nfc->normalize(icu::UnicodeString::fromUTF8(utf8), status);
    if (U_FAILURE(status)) {
        out.reason = "the nickname cannot be normalised";
        out.code = "nickname-invalid";
        return out;
    }
    // Trim white space of every kind at both ends.
    int32_t start = 0, end = text.length();
    while (start < end && u_isUWhiteSpace(text.char32At(start)))
        start = text.moveIndex32(start, 1);
    // Steps back by whole code points so a surrogate pair is not split. Text of white space alone
    // has start equal to end by now and falls out as empty below.
    while (end > start) {
        const int32_t before = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(before))) break;
        end = before;
    }
    text = icu::UnicodeString(text, start, end - start);
    // Counts code points, not UTF-16 units: an emoji stored as a surrogate pair is 1 here, though
    // length() gives 2.
    const int32_t chars = text.countChar32();
    if (chars < 1) {
        out.reason = "the nickname is empty";
        out.code = "nickname-empty";
        return out;
    }
    if (chars > kNicknameMaxChars) {
        out.reason = "the nickname is longer than 16 characters";
        out.code = "nickname-too-long";
        return out;
    }
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        const int8_t type = u_charType(c);
        // The general categories miss some invisible characters, such as the Hangul filler, which
        // is classed as a letter; the default-ignorable property catches it. An inner no-break
        // space is refused too.
        const bool hidden = type == U_CONTROL_CHAR || type == U_FORMAT_CHAR ||
                            type == U_UNASSIGNED || type == U_PRIVATE_USE_CHAR ||
                            type == U_SURROGATE || type == U_LINE_SEPARATOR ||
                            type == U_PARAGRAPH_SEPARATOR ||
                            u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                            (u_isUWhiteSpace(c) && c != 0x20);
        if (hidden) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
            out.reason =
                std::string("the nickname holds an invisible or control character (") + code + ")";
            out.code = "nickname-hidden-character";
            return out;
        }
    }
    text.toUTF8String(out.value);
    out.ok = true;
    return out;
}

}  // namespace server
