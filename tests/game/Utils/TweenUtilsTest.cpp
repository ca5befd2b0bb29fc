// TweenUtilsTest.cpp: the integer count-up: what it reports, when, and rounding.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/Scene.h"
#include "game/Utils/TweenUtils.h"

using namespace game;

namespace {

// Runs an integer count-up inside a scene and records every reported value with its scene time, so
// that both the sequence and the moment of each change can be checked. The later tests call the
// value calculation directly, without a scene, to cover rounding and extreme ends.
struct Report {
    double time;
    int value;
};

// Each call builds a fresh scene, so reported times count from zero. The run may be shorter than
// the duration, in which case ended comes back false.
std::vector<Report> Count(int start, int end, float duration, double runFor, bool* ended) {
    engine::Scene scene;
    std::vector<Report> out;
    auto h = scene.StartRoutine(TweenUtils::ChangeNumber(start, end, duration, [&](int v) {
        out.push_back({scene.time().time, v});
    }));
    scene.AdvanceSeconds(runFor);
    *ended = h.IsDone();
    return out;
}

TEST(ChangeNumber, EqualEndsReportNothing) {
    bool ended = false;
    EXPECT_TRUE(Count(0, 0, 1.0f, 1.2, &ended).empty());
    EXPECT_TRUE(ended);
}

TEST(ChangeNumber, CountsUpWithoutStartOrRepeatsAndEndsOnTheEnd) {
    bool ended = false;
    std::vector<Report> r = Count(0, 3, 1.0f, 1.2, &ended);
    // Exactly three reports: the start value 0 is left out, and frames that round to an unchanged
    // value stay silent.
    ASSERT_EQ(r.size(), 3u);
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].value, static_cast<int>(i) + 1);
    // 0 + 3t rounds to 1 once t passes 1/6, to 2 at 1/2 (1.5 to even), to 3 after 5/6.
    EXPECT_NEAR(r[0].time, 1.0 / 6.0, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(r[1].time, 0.5, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(r[2].time, 5.0 / 6.0, 1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(ended);
}

TEST(ChangeNumber, CountsDownAndRunsItsWholeDuration) {
    bool ended = false;
    // The value 5 - 3t falls to 2.5 at 0.5 s and rounds to 2 there, so the end value can be
    // reached before the routine itself is over at 0.6 s.
    std::vector<Report> r = Count(5, 2, 0.6f, 0.5, &ended);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().value, 4);
    EXPECT_FALSE(ended);  // still counting at 0.5 s
    r = Count(5, 2, 0.6f, 0.7, &ended);
    EXPECT_EQ(r.back().value, 2);
    EXPECT_TRUE(ended);
}

TEST(ChangeNumber, StoppedCountNeverCallsBack) {
    engine::Scene scene;
    int calls = 0;
    auto h = scene.StartRoutine(TweenUtils::ChangeNumber(0, 100, 1.0f, [&](int) { ++calls; }));
    scene.AdvanceSeconds(0.2);
    const int before = calls;
    h.Stop();
    scene.AdvanceSeconds(1.0);
    // Without this check the test would also pass if the count had never begun.
    EXPECT_GT(before, 0);
    EXPECT_EQ(calls, before);
}

TEST(ChangeNumber, ValuesRoundHalvesToEven) {
    struct Case {
        int start, end;
        float elapsed, duration;
        int expected;
    } cases[] = {
        {0, 3, 0.1f, 0.6f, 0},    // 0.5
        {0, 3, 0.3f, 0.6f, 2},    // 1.5
        {0, 3, 0.5f, 0.6f, 2},    // 2.5
        {0, 3, 0.6f, 0.6f, 3},    // the end is exact
        {10, 0, 0.25f, 1.0f, 8},  // 7.5
        {-4, 4, 0.5f, 1.0f, 0},
    };
    // Rounding halves upwards would give 1 for 0.5 and 3 for 2.5, so those rows tell the two rules
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(TweenUtils::CountValue(c.start, c.end, c.elapsed, c.duration), c.expected)
            << c.start << "->" << c.end << " at " << c.elapsed;
}

TEST(ChangeNumber, EndsFurtherApartThanAnIntHoldsStayBetweenThem) {
    struct Case {
        int start, end;
        float elapsed, duration;
    } cases[] = {
        {INT_MIN, INT_MAX, 0.5f, 1.0f},
        {INT_MAX, INT_MIN, 0.25f, 1.0f},
        {0, INT_MIN, 0.1f, 1.0f},
        // Single precision rounds these ends themselves past INT_MAX.
        {INT_MAX - 10, INT_MAX, 0.5f, 1.0f},
        {INT_MAX, INT_MAX - 1, 0.9f, 1.0f},
    };
    for (const Case& c : cases) {
        const int v = TweenUtils::CountValue(c.start, c.end, c.elapsed, c.duration);
        // The ends are ordered first because some cases count downwards.
        EXPECT_GE(v, std::min(c.start, c.end)) << c.start << "->" << c.end;
        EXPECT_LE(v, std::max(c.start, c.end)) << c.start << "->" << c.end;
    }
    // The exact midpoint is -0.5, which rounds to the even 0. The distance between these ends,
    // 4294967295, does not fit in an int.
    EXPECT_EQ(TweenUtils::CountValue(INT_MIN, INT_MAX, 0.5f, 1.0f), 0);
    EXPECT_EQ(TweenUtils::CountValue(0, INT_MIN, 0.5f, 1.0f), -1073741824);
}

}  // namespace
