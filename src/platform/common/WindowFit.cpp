// WindowFit.cpp: the largest size of the asked shape within the room, in whole pixels.
#include "platform/common/WindowFit.h"

#include <algorithm>
#include <cstdint>

namespace platform {

FittedWindow FitWindow(int width, int height, ScreenRect usable, WindowFrame frame, int minWidth,
                       int minHeight) {
    FittedWindow fit;
    const int roomW = usable.w - frame.left - frame.right;
    const int roomH = usable.h - frame.top - frame.bottom;
    if (width <= 0 || height <= 0 || roomW <= 0 || roomH <= 0) return fit;
    if (width <= roomW && height <= roomH) return fit;
    // The height that keeps width : height with the width within the room, in integers so a
    // display of any size gives the same pixels.
    int64_t h = std::min<int64_t>(roomH, static_cast<int64_t>(roomW) * height / width);
    int64_t w = (h * width + height / 2) / height;
    if (w > roomW) {
        w = roomW;
        h = w * height / width;
    }
    fit.changed = true;
    fit.area.w = std::max(static_cast<int>(w), minWidth);
    fit.area.h = std::max(static_cast<int>(h), minHeight);
    fit.area.x = usable.x + frame.left + (roomW - fit.area.w) / 2;
    fit.area.y = usable.y + frame.top + std::max(0, (roomH - fit.area.h) / 2);
    return fit;
}

}  // namespace platform
