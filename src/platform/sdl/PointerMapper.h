// PointerMapper.h: turns SDL mouse and touch events into the engine's pointer events in canvas
// coordinates (the letterbox undone, y flipped). Mouse events that SDL synthesises from touches
// are ignored so a finger counts once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "engine/Input.h"
#include "platform/common/Letterbox.h"

namespace platform {

class PointerMapper {
  public:
    // windowW/H: the window in window coordinates (mouse events), which differ from output
    // pixels on high-DPI screens.
    void SetGeometry(const Letterbox& lb, int windowW, int windowH);
    // Returns true when the event was a pointer event (queued on input).
    bool Handle(const SDL_Event& e, engine::InputSystem& input);

    // Canvas point of a window-coordinate point.
    engine::Vec2 WindowToCanvas(float x, float y) const;
    // 10 window pixels in canvas units: the drag threshold a person expects.
    float DragThresholdCanvas() const;

    static constexpr float kDragPixels = 10;

  private:
    Letterbox lb_;
    float pixelsPerWindowX_ = 1, pixelsPerWindowY_ = 1;
    int windowW_ = 1, windowH_ = 1;
    bool mouseDown_ = false;
    std::map<SDL_FingerID, int> fingers_;  // finger -> engine pointer id (1, 2, ...)
};

}  // namespace platform
