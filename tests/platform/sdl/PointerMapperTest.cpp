// PointerMapperTest.cpp: SDL mouse and touch events become clicks on the control under them,
// through the letterbox; mouse events that SDL makes from touches are not counted twice.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "platform/sdl/PointerMapper.h"

namespace {

class PointerMapperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 200 x 200 button in the middle of the canvas; the window is 1080 x 960 window units
        // drawn at twice the pixels (high DPI), so the canvas sits between x = 270 and 810.
        engine::Node* n = scene.canvas()->AddChild("button");
        n->SetSizeDelta({200, 200});
        n->AddComponent<engine::Image>();
        n->AddComponent<engine::Button>()->onClick = [this] { ++clicks; };
        mapper.SetGeometry(platform::Letterbox::Fit(2160, 1920), 1080, 960);
        scene.input().dragThreshold = mapper.DragThresholdCanvas();
    }
    SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        return e;
    }
    SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.fingerId = id;
        return e;
    }
    void Send(const SDL_Event& e) {
        mapper.Handle(e, scene.input());
        scene.Frame(1.0f / 60);
    }
    engine::Scene scene;
    platform::PointerMapper mapper;
    int clicks = 0;
};

TEST_F(PointerMapperTest, MouseClickAtTheCanvasCentreHitsTheButton) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 480));
    Send(Mouse(SDL_MOUSEBUTTONUP, 540, 480));
    EXPECT_EQ(clicks, 1);
    // The same spot left of the canvas (in the bar) is not the button.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 200, 480));
    Send(Mouse(SDL_MOUSEBUTTONUP, 200, 480));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerMapperTest, MovingPastTenWindowPixelsIsADragNotAClick) {
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 520, 480));
    Send(Mouse(SDL_MOUSEMOTION, 532, 480));  // 12 window units: past the threshold
    Send(Mouse(SDL_MOUSEBUTTONUP, 532, 480));
    EXPECT_EQ(clicks, 0);
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 520, 480));
    Send(Mouse(SDL_MOUSEMOTION, 526, 480));  // 6: still a tap
    Send(Mouse(SDL_MOUSEBUTTONUP, 526, 480));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerMapperTest, TouchesCountOnceAndMotionWithoutAButtonIsIgnored) {
    EXPECT_FALSE(mapper.Handle(Mouse(SDL_MOUSEMOTION, 540, 480), scene.input()));
    Send(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 7));
    // SDL's mouse copies of the touch.
    Send(Mouse(SDL_MOUSEBUTTONDOWN, 540, 480, SDL_TOUCH_MOUSEID));
    Send(Mouse(SDL_MOUSEBUTTONUP, 540, 480, SDL_TOUCH_MOUSEID));
    Send(Finger(SDL_FINGERUP, 0.5f, 0.5f, 7));
    EXPECT_EQ(clicks, 1);
    // A finger lifted that never went down is ignored.
    EXPECT_FALSE(mapper.Handle(Finger(SDL_FINGERUP, 0.5f, 0.5f, 99), scene.input()));
}

}  // namespace

namespace {
TEST_F(PointerMapperTest, TheWheelScrollsWhatIsUnderTheMouse) {
    struct Wheel : engine::Component, engine::IScrollHandler {
        float total = 0;
        void OnScroll(const engine::PointerEventData& e) override { total += e.scrollDelta.y; }
    };
    Wheel* w = scene.canvas()->child(0)->AddComponent<Wheel>();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 2;
    e.wheel.mouseX = 540;  // over the button
    e.wheel.mouseY = 480;
    Send(e);
    EXPECT_FLOAT_EQ(w->total, 2);
    e.wheel.mouseX = 300;  // over nothing
    Send(e);
    EXPECT_FLOAT_EQ(w->total, 2);
    e.wheel.which = SDL_TOUCH_MOUSEID;  // made from a touch: the finger already scrolled
    e.wheel.mouseX = 540;
    Send(e);
    EXPECT_FLOAT_EQ(w->total, 2);
}
}  // namespace
