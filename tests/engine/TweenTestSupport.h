// TweenTestSupport.h: the tween tests' scene with one node and a host that runs a function in
// its Update, and a counter of live copies that shows when a tween's state is freed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace engine::testing {

struct Host : Behaviour {
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// Counts live instances; captured by callbacks to show when a tween's state is freed.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

class TweenTest : public ::testing::Test {
  protected:
    Scene scene;
    Node* node = scene.canvas()->AddChild("n");
    Host* host = node->AddComponent<Host>();
    std::vector<std::string> events;
    RecordingLog& rlog() { return static_cast<RecordingLog&>(*scene.services().log); }
    float x() const { return node->anchoredPosition().x; }
};

inline constexpr float kDt = 1.0f / 60.0f;

}  // namespace engine::testing
