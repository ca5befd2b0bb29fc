// Letterbox.cpp: canvas <-> output pixel mapping.
#include "platform/common/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace platform {

// The height follows from 1080 * h / w and is then clamped: a 1080 x 2160 output gets a canvas
// 2160 tall, while 1920 x 1080 would ask for 607.5 and is raised to kMinCanvasHeight. Sizes below
// 1 count as 1, which keeps the division defined.
engine::Vec2 CanvasFor(int outputWidth, int outputHeight) {
    const float w = static_cast<float>(std::max(outputWidth, 1));
    const float h = static_cast<float>(std::max(outputHeight, 1));
    const float height = engine::kCanvasWidth * h / w;
    return {engine::kCanvasWidth, std::clamp(height, kMinCanvasHeight, kMaxCanvasHeight)};
}

// The smaller of the two ratios wins, so neither side overflows, and the offsets split what is
// left. A 1080 x 1920 canvas on 1920 x 1080 pixels gets scale 0.5625 and offsetX 656.25.
Letterbox Letterbox::Fit(int outputWidth, int outputHeight, engine::Vec2 canvas) {
    Letterbox lb;
    lb.outputWidth = std::max(outputWidth, 1);
    lb.outputHeight = std::max(outputHeight, 1);
    lb.canvasWidth = canvas.x > 0 ? canvas.x : engine::kCanvasWidth;
    lb.canvasHeight = canvas.y > 0 ? canvas.y : engine::kCanvasHeight;
    lb.scale = std::min(static_cast<float>(lb.outputWidth) / lb.canvasWidth,
                        static_cast<float>(lb.outputHeight) / lb.canvasHeight);
    lb.offsetX = (static_cast<float>(lb.outputWidth) - lb.canvasWidth * lb.scale) * 0.5f;
    lb.offsetY = (static_cast<float>(lb.outputHeight) - lb.canvasHeight * lb.scale) * 0.5f;
    return lb;
}

engine::Vec2 Letterbox::ToPixels(engine::Vec2 c) const {
    return {offsetX + c.x * scale, offsetY + (canvasHeight - c.y) * scale};
}

engine::Vec2 Letterbox::ToCanvas(engine::Vec2 p) const {
    return {(p.x - offsetX) / scale, canvasHeight - (p.y - offsetY) / scale};
}

engine::Rect Letterbox::ToPixels(const engine::Rect& c) const {
    // The y axis flips, so the canvas's yMax edge becomes the top edge in pixels.
    engine::Vec2 topLeft = ToPixels(engine::Vec2{c.xMin(), c.yMax()});
    return {topLeft.x, topLeft.y, c.width * scale, c.height * scale};
}

engine::Rect Letterbox::CanvasArea() const {
    return {offsetX, offsetY, canvasWidth * scale, canvasHeight * scale};
}

bool Letterbox::Covers(const engine::DrawCmd& c) const {
    if (c.kind != engine::DrawCmd::Kind::Quad || c.clipped || c.texture != "white") return false;
    const engine::Vec2* p = c.corners;
    // The tolerance absorbs rounding in the corners' transforms; the left and bottom edges are
    // compared with 0 exactly.
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    return same(p[0].x, p[1].x) && same(p[2].x, p[3].x) && same(p[0].y, p[3].y) &&
           same(p[1].y, p[2].y) && p[0].x <= 0 && p[0].y <= 0 && p[2].x >= canvasWidth - 1e-3f &&
           p[2].y >= canvasHeight - 1e-3f;
}

void Letterbox::OutputCorners(engine::Vec2 out[4]) const {
    // With free sides these points lie outside the canvas: x below 0, or y above canvasHeight.
    const engine::Vec2 topLeft = ToCanvas({0, 0});
    const engine::Vec2 bottomRight =
        ToCanvas({static_cast<float>(outputWidth), static_cast<float>(outputHeight)});
    out[0] = {topLeft.x, bottomRight.y};
    out[1] = topLeft;
    out[2] = {bottomRight.x, topLeft.y};
    out[3] = bottomRight;
}

engine::SafeInsets Letterbox::CoveredEdges(float topPixels, float bottomPixels) const {
    const float most = kMaxCoveredEdgeShare * static_cast<float>(outputHeight);
    auto inCanvas = [&](float pixels) {
        // NaN is no edge; an endless one is the most an edge may be.
        const float given = std::isnan(pixels) ? 0.0f : std::clamp(pixels, 0.0f, most);
        // Only the part beyond the free strip counts: with offsetY 140 and scale 1, a 200-pixel
        // edge gives an inset of 60.
        return std::max(0.0f, given - offsetY) / scale;
    };
    engine::SafeInsets insets;
    insets.top = inCanvas(topPixels);
    insets.bottom = inCanvas(bottomPixels);
    return insets;
}

}  // namespace platform
