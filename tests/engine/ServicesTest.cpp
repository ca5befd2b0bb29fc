// ServicesTest.cpp: the shared random generator, the memory file store and the recording
// services.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "engine/Services.h"

using namespace engine;

namespace {

TEST(RandomTest, SameSeedSameSequenceAndRangesHold) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.RangeInclusive(1, 9);
        EXPECT_EQ(x, b.RangeInclusive(1, 9));
        if (x != c.RangeInclusive(1, 9)) differs = true;
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 9);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.Range(5, 5), 5);  // empty range gives its minimum
}

TEST(RandomTest, DigitsAreRoughlyUniform) {
    Random r(7);
    std::map<int, int> count;
    for (int i = 0; i < 90000; ++i)
        ++count[r.RangeInclusive(1, 9)];
    ASSERT_EQ(count.size(), 9u);
    for (auto& [k, v] : count)
        EXPECT_NEAR(v, 10000, 500) << k;
}

// Ranges that reach the ends of int: each draw stays inside and both ends of a narrow range
// come up (a bound of INT_MAX once wrapped round and gave the minimum every time).
TEST(RandomTest, RangesAtTheEndsOfIntStayInsideAndReachBothEnds) {
    struct Case {
        int lo, hi;
        bool inclusive;
    };
    const Case cases[] = {
        {INT_MAX - 1, INT_MAX, true}, {INT_MIN, INT_MIN + 1, true}, {0, INT_MAX, true},
        {INT_MIN, INT_MAX, true},     {INT_MIN, INT_MAX, false},    {-1, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + (c.inclusive ? " to " : " up to ") +
                     std::to_string(c.hi));
        Random r(11);
        const long long top = c.inclusive ? c.hi : static_cast<long long>(c.hi) - 1;
        const long long half = (top - c.lo) / 2;
        bool low = false, high = false;
        for (int i = 0; i < 200; ++i) {
            const int x = c.inclusive ? r.RangeInclusive(c.lo, c.hi) : r.Range(c.lo, c.hi);
            ASSERT_GE(x, c.lo);
            ASSERT_LE(x, top);
            (x - static_cast<long long>(c.lo) <= half ? low : high) = true;
        }
        EXPECT_TRUE(low && high) << "every draw fell in one half of the range";
    }
    Random r(3);
    EXPECT_EQ(r.RangeInclusive(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(r.RangeInclusive(INT_MIN, INT_MIN), INT_MIN);
}

TEST(MemoryFilesTest, CountsWritesAndCanFail) {
    MemoryFiles f;
    std::string p = IFiles::Join(f.PersistentDataPath(), "u.json");
    EXPECT_EQ(p, "/data/u.json");
    f.WriteAllTextAtomic(p, "a");
    f.WriteAllText(p, "b");
    EXPECT_EQ(f.writeCount, 2);
    f.failWrites = true;
    EXPECT_FALSE(f.WriteAllTextAtomic(p, "c"));
    EXPECT_EQ(f.ReadAllText(p).value(), "b");
}

TEST(RecordingLogTest, TakeNewReturnsOnlyEntriesSinceTheLastCall) {
    RecordingLog log;
    log.Write(LogLevel::Message, "a");
    log.Write(LogLevel::Warning, "b");
    EXPECT_EQ(log.TakeNew().size(), 2u);
    log.Write(LogLevel::Error, "c");
    auto next = log.TakeNew();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, "c");
    EXPECT_TRUE(log.TakeNew().empty());
}

TEST(RecordingHttpTest, AnswersOnTheNextPollNotInsideSend) {
    RecordingHttp http;
    bool called = false;
    http.Send({"GET", "http://x/leaderboard", {}, ""}, [&](const HttpResponse& r) {
        called = true;
        EXPECT_EQ(r.result, HttpResult::ConnectionError);
    });
    EXPECT_FALSE(called);
    http.Poll();
    EXPECT_TRUE(called);
    EXPECT_EQ(http.requests.size(), 1u);
}

// What a score service or a file says reaches the terminal with its controls escaped: a status
// line like "500 <ESC>]0;title<BEL><ESC>[2J" must neither retitle the window nor clear it.
TEST(PrintableTest, ControlsAndBrokenUtf8AreEscapedAndTextIsKept) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"HTTP/1.1 500 \x1b]0;title\x07\x1b[2J", "HTTP/1.1 500 \\x1b]0;title\\x07\\x1b[2J"},
        {"tab\tnew\nline\r\x7f", "tab\\x09new\\x0aline\\x0d\\x7f"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\xc2\x9b"
         "31m C1 CSI",
         "\\u009b31m C1 CSI"},  // U+009B, the one-byte CSI
        {"\x9b"
         "31m raw",
         "\\x9b31m raw"},                     // not UTF-8 at all
        {"\xe9t\xc3", "\\xe9t\\xc3"},         // Latin-1, a cut sequence
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate is not UTF-8
        {"高分 é ✓ \xf0\x9f\x8e\xb2 \xc2\xa0", "高分 é ✓ \xf0\x9f\x8e\xb2 \xc2\xa0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printable(c.in), c.out) << c.in;
}

}  // namespace
