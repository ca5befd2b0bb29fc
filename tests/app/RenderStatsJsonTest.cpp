// RenderStatsJsonTest.cpp: the render statistics are JSON whatever the times hold.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "app/RenderStatsJson.h"

namespace {

// JSON has no literal for NaN or infinity, so writing one as printed would make the whole text
// unparsable.
TEST(RenderStatsJson, TimesThatAreNoNumbersAreNull) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double time;
        bool isNumber;
    } cases[] = {{1.25, true}, {0, true}, {nan, false}, {inf, false}, {-inf, false}};
    for (const Case& c : cases) {
        app::RenderStats s;
        s.frameCpuMs = c.time;
        s.measuredUpdateMs = c.time;
        // This time stays finite in each case, showing that a null beside it leaves the other
        // members intact.
        s.measuredDrawMs = 0.5;
        s.quads = 44;
        s.frame = 36;
        const std::string text = app::RenderStatsJson(s);
        // With exceptions off, a syntax error yields a discarded value, so the assertion can print
        // the offending text.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << text;
        EXPECT_EQ(j["frameCpuMs"].is_number(), c.isNumber) << text;
        EXPECT_EQ(j["measuredUpdateMs"].is_number(), c.isNumber) << text;
        // Reading a double from null would throw, so the value is compared only for finite times.
        if (c.isNumber) EXPECT_DOUBLE_EQ(j["frameCpuMs"].get<double>(), c.time);
        EXPECT_DOUBLE_EQ(j["measuredDrawMs"].get<double>(), 0.5);
        EXPECT_EQ(j["quads"], 44);
        EXPECT_EQ(j["frame"], 36);
    }
}

}  // namespace
