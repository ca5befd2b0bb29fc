// WindowFit.h: where a window of a given size goes on a display too small for it: as large as
// the display's usable area allows (less the window manager's frame), keeping its shape,
// centred in that area.
#pragma once

namespace platform {

struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The window manager's decorations around the window's own area, in screen coordinates.
struct WindowFrame {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct FittedWindow {
    bool changed = false;  // false: the size asked for fits as it is (and nothing else is set)
    ScreenRect area;       // the window's own area, without its frame
};

// A width x height window on a display whose usable area (without panels and docks) is usable.
// A fitted window is never smaller than minWidth x minHeight, even where that does not fit.
FittedWindow FitWindow(int width, int height, ScreenRect usable, WindowFrame frame, int minWidth,
                       int minHeight);

}  // namespace platform
