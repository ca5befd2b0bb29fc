// ResampleTest.cpp: pre-scaled shapes keep their coverage and colour.
#include <gtest/gtest.h>

#include "engine/Textures.h"
#include "platform/common/Resample.h"

namespace {

uint32_t Alpha(uint32_t argb) {
    return argb >> 24;
}

TEST(Resample, ShrunkRoundedRectKeepsSolidMiddleClearCornersAndWhite) {
    engine::Texture t = engine::TextureRegistry::RoundedRect("r", 128, 128, 32);
    std::vector<uint32_t> out = platform::ResampleToArgb(t.rgba, 128, 128, 50, 50);
    ASSERT_EQ(out.size(), 2500u);
    EXPECT_EQ(out[25 * 50 + 25], 0xFFFFFFFFu);  // opaque white inside
    EXPECT_EQ(Alpha(out[0]), 0u);               // the rounded-off corner
    EXPECT_EQ(Alpha(out[25 * 50]), 255u);       // the middle of the left edge
    // Partly covered edge pixels stay white: no dark fringe from averaging with transparent.
    for (uint32_t p : out)
        if (Alpha(p) > 0) EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(Resample, GrowingInterpolatesAndChannelsLandInArgbOrder) {
    // Two texels: red and blue (0xAABBGGRR).
    std::vector<uint32_t> src{0xFF0000FFu, 0xFFFF0000u};
    std::vector<uint32_t> out = platform::ResampleToArgb(src, 2, 1, 4, 1);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], 0xFFFF0000u);  // red at the left end
    EXPECT_EQ(out[3], 0xFF0000FFu);  // blue at the right end
    uint32_t mid = out[1];
    EXPECT_GT((mid >> 16) & 0xFF, (mid & 0xFF));  // nearer red than blue
    EXPECT_GT(mid & 0xFF, 0u);                    // but blended
    EXPECT_EQ(platform::RgbaToArgb(0x80332211u), 0x80112233u);
}

}  // namespace
