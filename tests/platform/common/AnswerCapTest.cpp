// AnswerCapTest.cpp: an answer is kept up to its cap and marked cut past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/AnswerCap.h"

namespace {

TEST(AnswerBody, KeepsWhatFitsAndSaysWhenMoreCame) {
    struct Case {
        std::vector<std::string> chunks;
        std::string kept;
        bool truncated;
        size_t refusedAt;  // the chunk Append first refused; chunks.size() when none
    } cases[] = {
        {{}, "", false, 0},
        {{"ab", "cd"}, "abcd", false, 2},
        {{"abcde"}, "abcd", true, 0},
        {{"ab", "cde", "f"}, "abcd", true, 1},
        {{"abcd", ""}, "abcd", false, 2},
    };
    for (const Case& c : cases) {
        platform::AnswerBody body(4);
        size_t refused = c.chunks.size();
        for (size_t i = 0; i < c.chunks.size(); ++i)
            if (!body.Append(c.chunks[i].data(), c.chunks[i].size()) && refused == c.chunks.size())
                refused = i;
        EXPECT_EQ(body.text(), c.kept);
        EXPECT_EQ(body.truncated(), c.truncated);
        EXPECT_EQ(refused, c.refusedAt);
    }
    EXPECT_EQ(platform::AnswerBody().Take(), "");
}

}  // namespace
