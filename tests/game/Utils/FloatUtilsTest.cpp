// FloatUtilsTest.cpp: tolerance comparison and range mapping.
#include <gtest/gtest.h>

#include "game/Utils/FloatUtils.h"

using game::FloatUtils;

// Pins down two pure float helpers through tables of cases. Equality is tried with the default
// tolerance and with explicit ones, and the mapping with its clamp on and off.
TEST(FloatUtilsTest, NearlyEqualIsStrictlyWithinEpsilon) {
    struct Case {
        float a, b;
        bool equal;
    };
    for (Case c : {Case{0, 0.000005f, true}, Case{0, 0.00002f, false}, Case{0, -0.000005f, true},
                   Case{1234.5f, 1234.5f, true}, Case{-3, -3, true}, Case{0, 0.5f, false}}) {
        EXPECT_EQ(FloatUtils::nearlyEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
        // Swapping the arguments must not change the answer, which catches a difference compared
        // without its absolute value.
        EXPECT_EQ(FloatUtils::nearlyEqual(c.b, c.a), c.equal) << c.b << " " << c.a;
    }
    // The bound itself is not inside.
    EXPECT_FALSE(FloatUtils::nearlyEqual(0, 0.25f, 0.25f));
    EXPECT_TRUE(FloatUtils::nearlyEqual(0, 0.25f, 0.5f));
}

TEST(FloatUtilsTest, MapRangeWithAndWithoutClamping) {
    struct Case {
        float value, fromMin, fromMax, toMin, toMax;
        bool clamp;
        float expected;
    };
    // 15 lies at 1.5 times the source range, giving 150 unclamped and 100 clamped. In the reversed
    // range 2 maps to 80, which clamping raises to 100 and then lowers to 0.
    for (Case c : {Case{5, 0, 10, 0, 100, true, 50}, Case{15, 0, 10, 0, 100, true, 100},
                   Case{15, 0, 10, 0, 100, false, 150}, Case{-5, 0, 10, 0, 100, true, 0},
                   Case{-5, 0, 10, 0, 100, false, -50},
                   // Reversed target range: raised to toMin, then lowered to toMax.
                   Case{2, 0, 10, 100, 0, true, 0}, Case{2, 0, 10, 100, 0, false, 80}}) {
        EXPECT_FLOAT_EQ(
            FloatUtils::MapRange(c.value, c.fromMin, c.fromMax, c.toMin, c.toMax, c.clamp),
            c.expected)
            << c.value << " clamp " << c.clamp;
    }
}
