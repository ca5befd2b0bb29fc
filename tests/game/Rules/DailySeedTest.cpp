// DailySeedTest.cpp: the day's date and seed that the game and the service both compute.
#include <gtest/gtest.h>

#include "game/Rules/DailySeed.h"

namespace game::rules {
namespace {

TEST(DailySeed, DatesOfMomentsAroundDayAndYearEnds) {
    struct Case {
        int64_t seconds;
        const char* date;
    };
    // One second before the epoch must round down to the previous day, not towards zero. 2000 has
    // a 29 February and 2100 has none, so both century rules are covered.
    const Case cases[] = {
        {0, "1970-01-01"},          {86399, "1970-01-01"},      {86400, "1970-01-02"},
        {-1, "1969-12-31"},         {951782400, "2000-02-29"},  {1798761599, "2026-12-31"},
        {1798761600, "2027-01-01"}, {4107542400, "2100-03-01"}, {253402300799, "9999-12-31"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsoDateOf(c.seconds), c.date) << "at " << c.seconds;
}

TEST(DailySeed, EachDayHasItsOwnSeedThatFitsThirtyOneBits) {
    // Evaluated by the compiler, so DailySeed has to stay constexpr.
    static_assert(DailySeed("2027-01-03") == DailySeed("2027-01-03"));
    EXPECT_NE(DailySeed("2027-01-03"), DailySeed("2027-01-04"));
    EXPECT_NE(DailySeed("2027-01-03"), DailySeed("2028-01-03"));
    // The limit is 2^31 - 1, the largest signed 32-bit number.
    EXPECT_LE(DailySeed("2027-01-03"), 0x7FFFFFFFu);
}

}  // namespace
}  // namespace game::rules
