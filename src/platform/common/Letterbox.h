// Letterbox.h: maps the 1080 x 1920 reference canvas (y up) onto the renderer's output pixels
// (y down), keeping the aspect ratio with bars on the two free sides.
#pragma once

#include "engine/Math.h"

namespace platform {

struct Letterbox {
    float scale = 1;    // output pixels per canvas unit
    float offsetX = 0;  // output pixel of canvas x = 0
    float offsetY = 0;  // output pixel of canvas y = canvas height (the top edge)
    int outputWidth = 0;
    int outputHeight = 0;

    // The largest canvas that fits outputWidth x outputHeight, centred.
    static Letterbox Fit(int outputWidth, int outputHeight);

    engine::Vec2 ToPixels(engine::Vec2 canvas) const;
    engine::Vec2 ToCanvas(engine::Vec2 pixels) const;
    // Canvas rectangle (y up) to output pixels (y down): x, y of the top-left corner, w, h.
    engine::Rect ToPixels(const engine::Rect& canvas) const;
    // The canvas area in output pixels.
    engine::Rect CanvasArea() const;
};

}  // namespace platform
