// Letterbox.cpp: canvas <-> output pixel mapping.
#include "platform/common/Letterbox.h"

#include <algorithm>

#include "engine/Scene.h"

namespace platform {

using engine::kCanvasHeight;
using engine::kCanvasWidth;

Letterbox Letterbox::Fit(int outputWidth, int outputHeight) {
    Letterbox lb;
    lb.outputWidth = std::max(outputWidth, 1);
    lb.outputHeight = std::max(outputHeight, 1);
    lb.scale = std::min(static_cast<float>(lb.outputWidth) / kCanvasWidth,
                        static_cast<float>(lb.outputHeight) / kCanvasHeight);
    lb.offsetX = (static_cast<float>(lb.outputWidth) - kCanvasWidth * lb.scale) * 0.5f;
    lb.offsetY = (static_cast<float>(lb.outputHeight) - kCanvasHeight * lb.scale) * 0.5f;
    return lb;
}

engine::Vec2 Letterbox::ToPixels(engine::Vec2 c) const {
    return {offsetX + c.x * scale, offsetY + (kCanvasHeight - c.y) * scale};
}

engine::Vec2 Letterbox::ToCanvas(engine::Vec2 p) const {
    return {(p.x - offsetX) / scale, kCanvasHeight - (p.y - offsetY) / scale};
}

engine::Rect Letterbox::ToPixels(const engine::Rect& c) const {
    engine::Vec2 topLeft = ToPixels(engine::Vec2{c.xMin(), c.yMax()});
    return {topLeft.x, topLeft.y, c.width * scale, c.height * scale};
}

engine::Rect Letterbox::CanvasArea() const {
    return {offsetX, offsetY, kCanvasWidth * scale, kCanvasHeight * scale};
}

}  // namespace platform
