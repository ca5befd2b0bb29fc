// SdlWindow.cpp: driver choice (software renderer when there is no display), vsync, DPI.
#include "platform/sdl/SdlWindow.h"

#include <cstring>

#include "platform/common/WindowFit.h"
#include "platform/sdl/QuietStderr.h"

namespace platform {

SdlWindow::~SdlWindow() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

constexpr int kMinWidth = 180, kMinHeight = 320;
// Room left for a title bar before the window manager says how tall its frame is (it says so
// only once the window is shown).
constexpr WindowFrame kFrameGuess{40, 0, 0, 0};

// The usable area of a display: its bounds less panels and docks.
bool UsableArea(int display, ScreenRect& area) {
    SDL_Rect r{};
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &r) != 0) return false;
    area = {r.x, r.y, r.w, r.h};
    return true;
}

}  // namespace

bool SdlWindow::Open(const std::string& title, int width, int height, std::string& error,
                     bool fitToDisplay) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Mouse and touch are mapped separately; touches must not arrive twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Without a display, the Wayland library prints a line of its own ("XDG_RUNTIME_DIR is
    // invalid") while SDL tries it; the caller says what it means once.
    int started = 0;
    {
        QuietStderr quiet;
        started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (started != 0) {
        error = std::string("cannot start video: ") + SDL_GetError();
        return false;
    }
    videoInit_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    invisible_ =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    // Without a display the window's pixels stay in plain memory; otherwise SDL would emulate
    // the surface through a GL texture, uploaded on every present.
    if (invisible_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!invisible_) flags |= SDL_WINDOW_SHOWN;
    // A window taller than the display would be placed with its top, title and gear above the
    // screen's edge. Centred windows open on the first display.
    const bool fit = fitToDisplay && !invisible_;
    ScreenRect usable;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (fit && UsableArea(0, usable)) {
        FittedWindow f = FitWindow(width, height, usable, kFrameGuess, kMinWidth, kMinHeight);
        if (f.changed) {
            x = f.area.x;
            y = f.area.y;
            width = f.area.w;
            height = f.area.h;
        }
    }
    window_ = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
    if (fit) FitShownWindow(width, height);
    if (invisible_) {
        // No display to wait for; the software renderer reads back reliably for screenshots.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        error = std::string("cannot create a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return true;
}

void SdlWindow::FitShownWindow(int width, int height) {
    // Once shown, the frame is known (where the window manager tells it): the window is fitted
    // again with the real one, should the guess have been short.
    WindowFrame frame;
    ScreenRect usable;
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
            0 ||
        !UsableArea(SDL_GetWindowDisplayIndex(window_), usable))
        return;
    FittedWindow f = FitWindow(width, height, usable, frame, kMinWidth, kMinHeight);
    if (!f.changed) return;
    SDL_SetWindowSize(window_, f.area.w, f.area.h);
    SDL_SetWindowPosition(window_, f.area.x, f.area.y);
}

void SdlWindow::WindowSize(int& w, int& h) const {
    SDL_GetWindowSize(window_, &w, &h);
}

int SdlWindow::refreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) return mode.refresh_rate;
    return 0;
}

}  // namespace platform
