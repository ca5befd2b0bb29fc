// NicknameTest.cpp: the nickname rules as the player types, against the service's rules.
#include <gtest/gtest.h>

#include <string>

#include "game/Online/Nickname.h"

namespace game::online {
namespace {

struct Case {
    const char* what;
    std::string text;
    bool ok;
    std::string name;  // as sent, when ok
    // Characters expected after trimming. On a refused row, 0 means the count is not checked.
    int chars;
};

// Each row goes through CheckNickname once. An accepted row must give back the exact name to send
// and its length, while a refused one must give a reason.
TEST(Nickname, TheServicesRulesShownBeforeAnythingIsSent) {
    std::string sixteen, seventeen;
    // This character takes three bytes in UTF-8, so the accepted name is 48 bytes long and a limit
    // counted in bytes would refuse it.
    for (int i = 0; i < 16; ++i)
        sixteen += "数";
    seventeen = sixteen + "字";
    // Length is counted in code points: the composed accent in the Zoë row is one, while the
    // letter with a separate mark counts as 2. The last four refused rows are byte sequences that
    // are not valid UTF-8.
    const Case cases[] = {
        {"plain", "Ann", true, "Ann", 3},
        {"trimmed both ends, inner space kept", "  Ann Lee \t", true, "Ann Lee", 7},
        {"ideographic spaces trimmed", "\u3000小明\u3000", true, "小明", 2},
        {"sixteen characters, not bytes", sixteen, true, sixteen, 16},
        {"an emoji is one character", "😀ok", true, "😀ok", 3},
        {"a composed accent", "Zo\u00eb", true, "Zo\u00eb", 3},
        {"a mark with no composed form", "a\u0332", true, "a\u0332", 2},
        {"empty", "", false, "", 0},
        {"only spaces", "   ", false, "", 0},
        {"seventeen", seventeen, false, "", 17},
        {"a control character", "An\x01n", false, "", 0},
        {"DEL", "Ann\x7f", false, "", 0},
        {"a C1 control", "A\u0085nn", false, "", 0},
        {"a zero-width space", "An\u200bn", false, "", 0},
        {"a direction mark", "\u202eAnn", false, "", 0},
        {"a byte-order mark", "\ufeffAnn", false, "", 0},
        {"a soft hyphen", "An\u00adn", false, "", 0},
        {"a decomposed accent (not NFC)", "Zoe\u0308", false, "", 0},
        {"a mark standing first", "\u0301Ann", false, "", 0},
        {"a stray byte", "Ann\xff", false, "", 0},
        {"an overlong slash", "A\xc0\xafn", false, "", 0},
        {"a surrogate", "A\xed\xa0\x80", false, "", 0},
        {"cut short", "A\xe6\x95", false, "", 0},
    };
    for (const Case& c : cases) {
        const NicknameCheck check = CheckNickname(c.text);
        EXPECT_EQ(check.ok, c.ok) << c.what << ": " << check.reason;
        // The reason is empty exactly when the name is accepted, so either field can tell the
        // outcome.
        EXPECT_EQ(check.ok, check.reason.empty()) << c.what;
        if (c.ok) {
            EXPECT_EQ(check.name, c.name) << c.what;
            EXPECT_EQ(check.chars, c.chars) << c.what;
        } else if (c.chars) {
            // Only the seventeen-character row gets here: a name that is too long is refused but
            // still reports its real count.
            EXPECT_EQ(check.chars, c.chars) << c.what;
        }
    }
}

}  // namespace
}  // namespace game::online
