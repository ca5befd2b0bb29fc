// SdlWindow.h: the game window (portrait 540 x 960, resizable, high-DPI aware) and its renderer.
#pragma once

#include <SDL.h>

#include <string>

namespace platform {

class SdlWindow {
  public:
    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Initialises SDL video and opens the window; false with the reason in error. With
    // fitToDisplay, a window too large for the display's usable area is made smaller, keeping
    // its shape (a window nobody sees, on the offscreen and dummy drivers, keeps its size).
    bool Open(const std::string& title, int width, int height, std::string& error,
              bool fitToDisplay = false);

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // Window size in window coordinates (what mouse events use).
    void WindowSize(int& w, int& h) const;
    // Whether presenting waits for the display, and the display's refresh rate (0 = unknown).
    bool vsync() const { return vsync_; }
    int refreshRate() const;
    // True for SDL's offscreen and dummy drivers: nobody watches, so nothing is paced.
    bool invisible() const { return invisible_; }

    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

  private:
    void FitShownWindow(int width, int height);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool vsync_ = false;
    bool invisible_ = false;
    bool videoInit_ = false;
};

}  // namespace platform
