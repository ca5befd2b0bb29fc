// AtlasPackerTest.cpp: rectangles on a page never overlap (padding included) and stay inside it;
// a full page refuses, and a reset page takes everything again.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/common/AtlasPacker.h"

namespace {

struct Placed {
    int x, y, w, h;
};

// Grows both rectangles by `pad`, so they must lie 2 * pad apart; exactly that gap passes. With
// pad 1, a rectangle ending at 12 clears one starting at 14 (13 < 13 fails) but not one at 13.
bool Overlap(const Placed& a, const Placed& b, int pad) {
    return a.x - pad < b.x + b.w + pad && b.x - pad < a.x + a.w + pad &&
           a.y - pad < b.y + b.h + pad && b.y - pad < a.y + a.h + pad;
}

TEST(AtlasPacker, PlacesWithoutOverlapUntilFullThenAgainAfterAReset) {
    constexpr int kSize = 256, kPad = 2;
    platform::AtlasPacker packer(kSize, kSize, kPad);
    // The fixed seed repeats the same sizes on every run; the second round draws on from the
    // first, so its sizes differ.
    std::mt19937 rng(5);
    for (int round = 0; round < 2; ++round) {
        std::vector<Placed> placed;
        int refused = 0;
        // Sizes average about 22 by 33, so 400 of them need over four times the page's 65536
        // pixels and some must be refused.
        for (int i = 0; i < 400; ++i) {
            // Text-like sizes: a few heights, many widths.
            int h = 10 + static_cast<int>(rng() % 4) * 8, w = 4 + static_cast<int>(rng() % 60);
            Placed p{0, 0, w, h};
            if (!packer.Place(w, h, p.x, p.y)) {
                // A refusal does not end the round: a smaller rectangle may still fit, and is
                // checked too.
                ++refused;
                continue;
            }
            EXPECT_GE(p.x, kPad);
            EXPECT_GE(p.y, kPad);
            EXPECT_LE(p.x + w + kPad, kSize);
            EXPECT_LE(p.y + h + kPad, kSize);
            for (const Placed& q : placed)
                ASSERT_FALSE(Overlap(p, q, kPad / 2))
                    << "(" << p.x << "," << p.y << " " << p.w << "x" << p.h << ") over (" << q.x
                    << "," << q.y << " " << q.w << "x" << q.h << ")";
            placed.push_back(p);
        }
        EXPECT_GT(refused, 0) << "the page should have filled up";
        EXPECT_GT(placed.size(), 50u);
        EXPECT_LE(packer.usedArea(), static_cast<long>(kSize) * kSize);
        packer.Reset();
        EXPECT_EQ(packer.usedArea(), 0);
    }
}

TEST(AtlasPacker, RefusesWhatCannotFitAtAll) {
    platform::AtlasPacker packer(64, 64, 2);
    int x = 0, y = 0;
    EXPECT_FALSE(packer.Place(61, 10, x, y));  // 61 + 2 * 2 > 64
    // An empty rectangle is refused although there is room.
    EXPECT_FALSE(packer.Place(0, 10, x, y));
    // Fits exactly, 60 + 2 * 2 = 64, and shows that the refusals above used up no space.
    EXPECT_TRUE(packer.Place(60, 60, x, y));
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(packer.Place(1, 1, x, y));
}

}  // namespace
