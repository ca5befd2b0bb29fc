// PointerMapper.cpp: coordinate mapping and the down/move/up bookkeeping.
#include "platform/sdl/PointerMapper.h"

#include <algorithm>

namespace platform {

// Maps positions in two steps, from window coordinates to output pixels and from there through the
// letterbox to the canvas, and remembers which presses are open so that a move or release is
// passed on only after its press. Each mapping reads the geometry stored here, so it has to be set
// again whenever the window or the letterbox changes. The mouse is pointer 0, and fingers hold ids
// from 1 up between touch and lift.
void PointerMapper::SetGeometry(const Letterbox& lb, int windowW, int windowH) {
    lb_ = lb;
    // At least 1, so the divisions below never divide by zero.
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
    // With 2560 output pixels across a window 1280 wide the ratio is 2, and a click at x = 100
    // lands on pixel 200.
    pixelsPerWindowX_ = static_cast<float>(lb.outputWidth) / static_cast<float>(windowW_);
    pixelsPerWindowY_ = static_cast<float>(lb.outputHeight) / static_cast<float>(windowH_);
}

engine::Vec2 PointerMapper::WindowToCanvas(float x, float y) const {
    return lb_.ToCanvas({x * pixelsPerWindowX_, y * pixelsPerWindowY_});
}

float PointerMapper::DragThresholdCanvas() const {
    // Uses the horizontal ratio alone: at 2 pixels per window unit and a letterbox scale of 4, the
    // threshold is 10 * 2 / 4 = 5 canvas units.
    return kDragPixels * pixelsPerWindowX_ / lb_.scale;
}

// False also covers pointer events that are passed over, such as a right click or a move with no
// button held.
bool PointerMapper::Handle(const SDL_Event& e, engine::InputSystem& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return false;
            mouseDown_ = true;
            input.PointerDown(
                WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
            input.PointerMove(
                WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
            return true;
        case SDL_MOUSEBUTTONUP:
            // A release whose press was not taken here is dropped, so the input system gets no up
            // without a down.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouseDown_)
                return false;
            mouseDown_ = false;
            input.PointerUp(
                WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
            return true;
        // Fingers are first scaled to window coordinates, so they share the mouse's mapping: 0.5
        // across a window 1280 wide becomes 640.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch coordinates are 0..1 of the window.
            engine::Vec2 pos = WindowToCanvas(e.tfinger.x * static_cast<float>(windowW_),
                                              e.tfinger.y * static_cast<float>(windowH_));
            if (e.type == SDL_FINGERDOWN) {
                int id = 1;
                // Takes the lowest free id. With fingers 1 and 2 down, lifting the first frees 1
                // for the next touch while the other keeps 2.
                while (std::any_of(fingers_.begin(), fingers_.end(),
                                   [id](const auto& f) { return f.second == id; }))
                    ++id;
                fingers_[e.tfinger.fingerId] = id;
                input.PointerDown(pos, id);
                return true;
            }
            auto it = fingers_.find(e.tfinger.fingerId);
            // A finger whose touch was not recorded has no id to report under.
            if (it == fingers_.end()) return false;
            if (e.type == SDL_FINGERMOTION) {
                input.PointerMove(pos, it->second);
            } else {
                input.PointerUp(pos, it->second);
                // Erased only after PointerUp has read the id from the entry.
                fingers_.erase(it);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // Positive: turned away from the user. Kept as SDL reports it, so the system's
            // natural-scrolling setting is honoured.
            const float steps = e.wheel.preciseY;
            // A purely sideways scroll has no vertical steps and is not taken.
            if (steps == 0) return false;
            input.Scroll(WindowToCanvas(static_cast<float>(e.wheel.mouseX),
                                        static_cast<float>(e.wheel.mouseY)),
                         steps);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace platform
