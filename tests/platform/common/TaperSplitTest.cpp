// TaperSplitTest.cpp: a quad seen in perspective is cut into a bilinear grid that keeps its
// outline and texture corners, and text placed in it tapers with it.
#include <gtest/gtest.h>

#include "platform/common/TaperSplit.h"
#include "platform/common/TextLayout.h"

namespace {

using engine::Vec2;

// A tile turned about the vertical axis: the right side is nearer and taller.
const Vec2 kTrapezoid[4] = {{0, 10}, {0, 90}, {50, 100}, {50, 0}};
const Vec2 kUv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};

TEST(TaperSplit, OnlyQuadsThatAreNoParallelogramAreTapered) {
    const Vec2 square[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const Vec2 sheared[4] = {{0, 0}, {30, 100}, {130, 100}, {100, 0}};
    EXPECT_FALSE(platform::IsTapered(square));
    EXPECT_FALSE(platform::IsTapered(sheared));
    EXPECT_TRUE(platform::IsTapered(kTrapezoid));
}

TEST(TaperSplit, PiecesTileTheQuadWithTheirShareOfTheTexture) {
    std::vector<platform::QuadPiece> pieces;
    platform::SplitTaperedQuad(kTrapezoid, kUv, pieces);
    constexpr int n = platform::kTaperPieces;
    ASSERT_EQ(pieces.size(), static_cast<size_t>(n * n));
    // Row-major from the bottom left; the outer corners are the quad's own.
    EXPECT_EQ(pieces.front().corners[0], kTrapezoid[0]);
    EXPECT_EQ(pieces[n - 1].corners[3], kTrapezoid[3]);
    EXPECT_EQ(pieces.back().corners[2], kTrapezoid[2]);
    EXPECT_EQ(pieces[n * (n - 1)].corners[1], kTrapezoid[1]);
    EXPECT_EQ(pieces.back().uv[2], kUv[2]);
    // Neighbours share their edges: no gap and no overlap between pieces.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            EXPECT_EQ(pieces[j * n + i].corners[3], pieces[j * n + i + 1].corners[0]);
            EXPECT_EQ(pieces[j * n + i].corners[2], pieces[j * n + i + 1].corners[1]);
        }
    // The middle of the texture sits in the middle of the tapered quad.
    EXPECT_EQ(platform::QuadPoint(kTrapezoid, 0.5f, 0.5f), (Vec2{25, 50}));
    EXPECT_EQ(pieces[(n / 2) * n + n / 2].uv[0], (Vec2{0.5f, 0.5f}));
}

TEST(TaperSplit, TextInATaperedBoxTapersWithIt) {
    // A 20 x 40 text centred in a 100 x 100 box seen as the trapezoid.
    Vec2 text[4];
    platform::PlaceText(kTrapezoid, 100, 100, 20, 40, engine::TextAlign::Center, text);
    const float left = text[1].y - text[0].y, right = text[2].y - text[3].y;
    EXPECT_NEAR(text[0].x, 20, 1e-3f);
    EXPECT_NEAR(text[3].x, 30, 1e-3f);
    EXPECT_GT(right, left);  // the nearer side is taller
    EXPECT_NEAR((text[0].y + text[1].y) / 2, 50, 1e-3f);
}

}  // namespace
