// UiTestSupport.h: a scene fixture and a helper that places boxes in canvas coordinates, shared
// by the UI tests of the engine.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Scene.h"
#include "engine/UI.h"

namespace engine {
inline void PrintTo(const Vec2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
}  // namespace engine

namespace engine::test {

// A node whose rectangle starts at `bottomLeft` inside its parent's rectangle (anchored and
// pivoted at the bottom-left corner), so boxes under the canvas are in canvas coordinates.
inline Node* Box(Node* parent, const std::string& name, Vec2 bottomLeft, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchors({0, 0}, {0, 0});
    n->SetPivot({0, 0});
    n->SetAnchoredPosition(bottomLeft);
    n->SetSizeDelta(size);
    return n;
}

inline Image* ImageBox(Node* parent, const std::string& name, Vec2 bottomLeft, Vec2 size) {
    return Box(parent, name, bottomLeft, size)->AddComponent<Image>();
}

class UiTest : public ::testing::Test {
  protected:
    Scene scene;
    Node* canvas = scene.canvas();
    RecordingLog& log() { return static_cast<RecordingLog&>(*scene.services().log); }
    static constexpr float kDt = 1.0f / 60.0f;
};

}  // namespace engine::test
