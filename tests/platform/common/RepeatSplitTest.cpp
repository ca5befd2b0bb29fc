// RepeatSplitTest.cpp: repeated textures are cut at their seams into pieces within 0..1.
#include <gtest/gtest.h>

#include "platform/common/RepeatSplit.h"

namespace {

using engine::Vec2;
using platform::QuadPiece;

// A 300 x 100 axis-aligned quad with u running u0..u1 left to right and v v0..v1 bottom to top.
void Quad(float u0, float u1, float v0, float v1, Vec2 corners[4], Vec2 uv[4]) {
    corners[0] = {0, 0};
    corners[1] = {0, 100};
    corners[2] = {300, 100};
    corners[3] = {300, 0};
    uv[0] = {u0, v0};
    uv[1] = {u0, v1};
    uv[2] = {u1, v1};
    uv[3] = {u1, v0};
}

float Area(const QuadPiece& p) {
    return (p.corners[3].x - p.corners[0].x) * (p.corners[1].y - p.corners[0].y);
}

TEST(RepeatSplit, InsideTheTextureNeedsNoSplit) {
    Vec2 c[4], uv[4];
    Quad(0, 1, 1, 0, c, uv);
    EXPECT_FALSE(platform::NeedsRepeatSplit(uv));
    Quad(0, 3, 1, 0, c, uv);
    EXPECT_TRUE(platform::NeedsRepeatSplit(uv));
}

TEST(RepeatSplit, ThreeCopiesAcrossGiveThreeFullPieces) {
    Vec2 c[4], uv[4];
    Quad(0, 3, 1, 0, c, uv);
    std::vector<QuadPiece> out;
    platform::SplitRepeatedQuad(c, uv, out);
    ASSERT_EQ(out.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(out[i].corners[0].x, 100.0f * i, 1e-3);
        EXPECT_NEAR(out[i].corners[3].x, 100.0f * (i + 1), 1e-3);
        EXPECT_NEAR(out[i].uv[0].x, 0, 1e-4);  // each piece shows the whole texture
        EXPECT_NEAR(out[i].uv[3].x, 1, 1e-4);
        EXPECT_NEAR(out[i].uv[0].y, 1, 1e-4);  // v untouched
    }
}

TEST(RepeatSplit, OffsetAndNegativeCoordinatesKeepTheSeamsInPlace) {
    // An offset of -0.25 with 1.5 copies: seams at u = 0 and u = 1, i.e. at 50 and 250 px.
    Vec2 c[4], uv[4];
    Quad(-0.25f, 1.25f, 0, 2, c, uv);
    std::vector<QuadPiece> out;
    platform::SplitRepeatedQuad(c, uv, out);
    ASSERT_EQ(out.size(), 6u);  // 3 along u x 2 along v
    float area = 0;
    for (const QuadPiece& p : out) {
        area += Area(p);
        for (const Vec2& t : p.uv) {
            EXPECT_GE(t.x, 0);
            EXPECT_LE(t.x, 1);
            EXPECT_GE(t.y, 0);
            EXPECT_LE(t.y, 1);
        }
    }
    EXPECT_NEAR(area, 300 * 100, 1e-1);  // pieces tile the quad exactly
    EXPECT_NEAR(out[0].corners[3].x, 50, 1e-3);
    EXPECT_NEAR(out[0].uv[0].x, 0.75f, 1e-4);  // the first piece is the texture's last quarter
    EXPECT_NEAR(out[0].uv[3].x, 1.0f, 1e-4);
}

TEST(RepeatSplit, TransformedQuadIsCutAlongItsOwnEdges) {
    // A quad squashed and sheared (a turned cell): pieces follow its edges.
    Vec2 c[4] = {{10, 0}, {20, 100}, {70, 100}, {60, 0}};
    Vec2 uv[4] = {{0, 1}, {0, 0}, {2, 0}, {2, 1}};
    std::vector<QuadPiece> out;
    platform::SplitRepeatedQuad(c, uv, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].corners[3].x, 35, 1e-3);
    EXPECT_NEAR(out[0].corners[2].x, 45, 1e-3);
    EXPECT_NEAR(out[1].corners[0].x, 35, 1e-3);
}

TEST(RepeatSplit, HugeScaleIsBounded) {
    Vec2 c[4], uv[4];
    Quad(0, 100000, 1, 0, c, uv);
    std::vector<QuadPiece> out;
    platform::SplitRepeatedQuad(c, uv, out);
    EXPECT_LE(out.size(), static_cast<size_t>(platform::kMaxRepeatsPerAxis) + 1);
    EXPECT_GE(out.size(), 2u);
}

}  // namespace
