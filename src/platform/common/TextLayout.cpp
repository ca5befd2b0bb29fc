// TextLayout.cpp: alignment inside the box, then the box's own (possibly skewed) frame.
#include "platform/common/TextLayout.h"

#include "platform/common/TaperSplit.h"

namespace platform {

using engine::TextAlign;
using engine::Vec2;

namespace {
constexpr int kSteps[] = {8, 11, 14, 18, 24, 32, 42, 56, 74, 98, 130, 172};
}

int TextSizeStep(int pixelSize) {
    for (int s : kSteps)
        if (s >= pixelSize) return s;
    return pixelSize;
}

std::span<const int> TextSizeSteps() {
    return kSteps;
}

void PlaceText(const Vec2 box[4], float boxW, float boxH, float textW, float textH, TextAlign align,
               Vec2 out[4]) {
    int col = 1, row = 1;  // 0 left/lower, 1 centre/middle, 2 right/upper
    switch (align) {
        case TextAlign::UpperLeft:
            col = 0;
            row = 2;
            break;
        case TextAlign::UpperCenter:
            col = 1;
            row = 2;
            break;
        case TextAlign::UpperRight:
            col = 2;
            row = 2;
            break;
        case TextAlign::MiddleLeft:
            col = 0;
            row = 1;
            break;
        case TextAlign::Center:
            col = 1;
            row = 1;
            break;
        case TextAlign::MiddleRight:
            col = 2;
            row = 1;
            break;
        case TextAlign::LowerLeft:
            col = 0;
            row = 0;
            break;
        case TextAlign::LowerCenter:
            col = 1;
            row = 0;
            break;
        case TextAlign::LowerRight:
            col = 2;
            row = 0;
            break;
    }
    // Text wider or taller than its box overflows evenly on the free sides, as labels do.
    float x0 = col == 0 ? 0 : col == 1 ? (boxW - textW) * 0.5f : boxW - textW;
    float y0 = row == 0 ? 0 : row == 1 ? (boxH - textH) * 0.5f : boxH - textH;
    // Placed bilinearly in the box, so text in a box seen in perspective tapers with it; on a
    // parallelogram this is the plain affine placement.
    auto at = [&](float x, float y) {
        if (boxW <= 0 || boxH <= 0) {
            Vec2 es = boxW > 0 ? (box[3] - box[0]) / boxW : Vec2{1, 0};
            Vec2 et = boxH > 0 ? (box[1] - box[0]) / boxH : Vec2{0, 1};
            return box[0] + es * x + et * y;
        }
        return QuadPoint(box, x / boxW, y / boxH);
    };
    out[0] = at(x0, y0);
    out[1] = at(x0, y0 + textH);
    out[2] = at(x0 + textW, y0 + textH);
    out[3] = at(x0 + textW, y0);
}

}  // namespace platform
