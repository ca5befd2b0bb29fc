// TaperSplit.cpp: tapered quads cut into a bilinear grid.
#include "platform/common/TaperSplit.h"

#include <cmath>

namespace platform {

using engine::Vec2;

bool IsTapered(const Vec2 c[4]) {
    // A parallelogram's diagonals share their midpoint.
    constexpr float kTolerance = 0.25f;
    // This is twice the offset between the diagonals' midpoints, so the tolerance lets them lie
    // 0.125 apart on each axis.
    const Vec2 d = c[0] + c[2] - c[1] - c[3];
    return std::fabs(d.x) > kTolerance || std::fabs(d.y) > kTolerance;
}

Vec2 QuadPoint(const Vec2 c[4], float u, float v) {
    const Vec2 bottom = c[0] + (c[3] - c[0]) * u;
    const Vec2 top = c[1] + (c[2] - c[1]) * u;
    return bottom + (top - bottom) * v;
}

void SplitTaperedQuad(const Vec2 corners[4], const Vec2 uv[4], std::vector<QuadPiece>& out) {
    constexpr float kStep = 1.0f / kTaperPieces;
    for (int j = 0; j < kTaperPieces; ++j) {
        // Edges come from the index rather than a running sum, so one piece's v1 equals the next
        // one's v0 and no seam opens.
        const float v0 = j * kStep, v1 = (j + 1) * kStep;
        for (int i = 0; i < kTaperPieces; ++i) {
            const float u0 = i * kStep, u1 = (i + 1) * kStep;
            const float us[4] = {u0, u0, u1, u1}, vs[4] = {v0, v1, v1, v0};
            // The reference is filled before the next emplace_back, which may move the vector's
            // storage.
            QuadPiece& p = out.emplace_back();
            for (int k = 0; k < 4; ++k) {
                p.corners[k] = QuadPoint(corners, us[k], vs[k]);
                p.uv[k] = QuadPoint(uv, us[k], vs[k]);
            }
        }
    }
}

}  // namespace platform
