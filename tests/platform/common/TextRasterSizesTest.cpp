// TextRasterSizesTest.cpp: a live frame draws from what it has and waits for no new font size;
// a still frame draws exact sizes.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/common/TextRasterSizes.h"

namespace {

using platform::TextRasterSizes;
constexpr int kSteady = TextRasterSizes::kSteadyFrames;
constexpr int kPlain = TextRasterSizes::StyleOf(false, false);
constexpr int kBold = TextRasterSizes::StyleOf(true, false);

// A renderer's cache of one text's rasters, over an engine that makes sizes ready between
// frames (`Idle`): a chosen size it lacks is made, as a renderer does.
struct Cache {
    TextRasterSizes sizes;
    std::set<std::pair<int, int>> rasters;  // size, style
    std::set<std::pair<int, int>> ready, asked;
    int made = 0;

    int Draw(int size, int style = kPlain) {
        int s = sizes.Choose(
            size, style,
            [&](int k) {
                return rasters.count({k, style}) > 0;
            },
            [&](int k) {
                if (ready.count({k, style})) return true;
                asked.insert({k, style});
                return false;
            });
        if (rasters.insert({s, style}).second) {
            sizes.Made(s, style);
            ++made;
        }
        return s;
    }
    void Idle() {
        ready.insert(asked.begin(), asked.end());
        asked.clear();
    }
};

TEST(TextRasterSizes, StillFramesDrawExactSizes) {
    Cache c;
    c.sizes.BeginFrame(/*still=*/true);
    EXPECT_EQ(c.Draw(37), 37);
    EXPECT_EQ(c.Draw(61, kBold), 61);
    EXPECT_TRUE(c.sizes.Known(37, kPlain));
    EXPECT_FALSE(c.sizes.Known(37, kBold));
    EXPECT_TRUE(c.asked.empty());
}

TEST(TextRasterSizes, ASizeAtRestIsMadeReadyBetweenFramesThenDrawnExact) {
    Cache c;
    for (int frame = 1; frame <= kSteady; ++frame) {
        c.sizes.BeginFrame(false);
        EXPECT_EQ(c.Draw(37), 42) << frame;  // its step until steady and ready
        c.Idle();
    }
    // Asked for once steady, and not before.
    EXPECT_TRUE(c.ready.count({37, kPlain}));
    for (int frame = 0; frame < 2; ++frame) {
        c.sizes.BeginFrame(false);
        EXPECT_EQ(c.Draw(37), 37);
    }
    EXPECT_EQ(c.made, 2);
    // Without idle time between frames, it waits on its step.
    Cache busy;
    for (int frame = 0; frame < 3 * kSteady; ++frame) {
        busy.sizes.BeginFrame(false);
        EXPECT_EQ(busy.Draw(37), 42);
    }
    EXPECT_EQ(busy.asked.size(), 1u);
}

TEST(TextRasterSizes, ASizeMissedForAFrameStartsItsCountAgain) {
    // A digit easing into place asks for some sizes a few frames running, then moves on.
    Cache c;
    for (int frame = 1; frame < kSteady; ++frame) {
        c.sizes.BeginFrame(false);
        c.Draw(37);
    }
    c.sizes.BeginFrame(false);
    c.Draw(38);
    for (int frame = 1; frame < kSteady; ++frame) {
        c.sizes.BeginFrame(false);
        EXPECT_EQ(c.Draw(37), 42);
    }
    EXPECT_TRUE(c.asked.empty());
}

TEST(TextRasterSizes, UntilReadyTheNearestAtHandWithinReach) {
    // A turn-in asks for the same sizes frame after frame; each draws from the nearest raster
    // at hand, larger first, within 0.8 times the size and its step.
    Cache c;
    c.sizes.BeginFrame(false);
    EXPECT_EQ(c.Draw(34), 42);  // nothing at hand: the step
    c.rasters.insert({36, kPlain});
    c.sizes.Made(36, kPlain);
    EXPECT_EQ(c.Draw(35), 36);
    EXPECT_EQ(c.Draw(39), 42);  // 36 and 42 are as far: the larger
    EXPECT_EQ(c.Draw(33), 36);
    EXPECT_EQ(c.Draw(46), 42);  // within 0.8 times 46
    EXPECT_EQ(c.Draw(54), 56);  // 42 is not: the step
}

TEST(TextRasterSizes, ASizeMadeBeforeServesAnyTextAndARasterAtHandComesFirst) {
    TextRasterSizes sizes;
    sizes.Made(40, kPlain);
    sizes.BeginFrame(false);
    auto none = [](int) { return false; };
    EXPECT_EQ(sizes.Choose(40, kPlain, none, none), 40);
    EXPECT_EQ(sizes.Choose(36, kPlain, none, none), 40);
    EXPECT_EQ(sizes.Choose(45, kPlain, none, none), 40);  // 40 is at least 0.8 times 45
    EXPECT_EQ(sizes.Choose(51, kPlain, none, none), 56);  // 40 is below 0.8 times 51
    // Each style has its own sizes: bold, and text beyond ASCII.
    EXPECT_EQ(sizes.Choose(36, kBold, none, none), 42);
    EXPECT_EQ(sizes.Choose(36, TextRasterSizes::StyleOf(false, true), none, none), 42);
    // A raster at hand beats a size made nearer to it.
    EXPECT_EQ(sizes.Choose(
                  39, kPlain, [](int k) { return k == 37; }, none),
              37);
    // Past the last step: the nearest size made within a third above, else the last step up
    // to a third above it, else its own.
    sizes.Made(180, kBold);
    EXPECT_EQ(sizes.Choose(182, kBold, none, none), 180);
    EXPECT_EQ(sizes.Choose(174, kPlain, none, none), 172);
    EXPECT_EQ(sizes.Choose(300, kBold, none, none), 300);
}

TEST(TextRasterSizes, ASwellingTextNeverAsksForANewSize) {
    // A score growing from 60 to 90 px asks for each size in one frame only.
    Cache c;
    c.sizes.Made(74, kPlain);
    c.sizes.Made(98, kPlain);
    for (int s = 60; s <= 90; ++s) {
        c.sizes.BeginFrame(false);
        int drawn = c.Draw(s);
        EXPECT_TRUE(drawn == 74 || drawn == 98) << s << " drawn at " << drawn;
        c.Idle();
    }
    EXPECT_TRUE(c.ready.empty());
}

}  // namespace
