// AutomationTest.cpp: reading script lines: line ends, the last line without one, and the length
// limit.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Automation.h"

namespace {

using app::Automation;
using Read = Automation::LineRead;

TEST(ScriptLines, AreReadUpToTheLimitAndNoFurther) {
    const size_t max = Automation::kMaxLineLength;
    // Each entry of reads is the result of one more ReadLine on the same stream. A newline ends a
    // line and does not open another, so "a\n\n" gives two lines, the second empty, then End.
    struct Case {
        std::string text;
        std::vector<Read> reads;
    } cases[] = {
        {"", {Read::End}},
        {"a\nb", {Read::Line, Read::Line, Read::End}},
        {"a\n\n", {Read::Line, Read::Line, Read::End}},
        {std::string(max, 'x') + "\nq", {Read::Line, Read::Line, Read::End}},
        {std::string(max, 'x'), {Read::Line, Read::End}},
        {std::string(max + 1, 'x'), {Read::TooLong}},
        {"ok\n" + std::string(max + 1, 'x') + "\n", {Read::Line, Read::TooLong}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::string line;
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(Automation::ReadLine(in, line), c.reads[i])
                << "read " << i << " of a text of " << c.text.size();
        // Runs after the last read, so in the over-long cases it shows that even a TooLong read
        // leaves no more than max characters in the buffer.
        EXPECT_LE(line.size(), max);
    }
}

TEST(ScriptLines, ATooLongLineIsNamedAndStopsTheCheck) {
    // The second line is 2 + 65536 = 65538 characters, two over the limit.
    std::istringstream in("frames 1\n# " + std::string(Automation::kMaxLineLength, '#') + "\n");
    std::ostringstream err;
    std::vector<app::Command> commands;
    EXPECT_EQ(Automation::ParseAll(in, commands, err), 2);
    // The limit is written out here, so changing kMaxLineLength means changing this text too.
    EXPECT_EQ(err.str(), "line 2: longer than 65536 characters\n");
}

}  // namespace
