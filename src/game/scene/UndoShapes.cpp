// UndoShapes.cpp: the undo arrow's coverage, sampled per pixel for smooth edges.
#include "game/scene/UndoShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game::shapes {

namespace {

constexpr int kSamples = 4;  // per axis

uint32_t White(float coverage) {
    const auto a = static_cast<uint32_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255.0f));
    return 0x00FFFFFFu | (a << 24);
}

}  // namespace

engine::Texture UndoArrow(const std::string& name, int size) {
    engine::Texture t;
    t.name = name;
    t.width = t.height = size;
    t.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float s = static_cast<float>(size);
    // y grows downwards; angles are measured with y up, so the top of the arc is at 90 degrees.
    const float cx = s * 0.52f, cy = s * 0.54f;
    const float radius = s * 0.30f, half = s * 0.065f;
    constexpr float kPi = std::numbers::pi_v<float>;
    const float from = -0.75f * kPi, to = 0.5f * kPi;  // lower left, round the right, to the top
    const float tipX = cx - s * 0.26f, baseX = cx + s * 0.02f, headHalf = s * 0.17f;
    const float headY = cy - radius;
    auto inside = [=](float x, float y) {
        const float dx = x - cx, dy = cy - y;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        if (std::fabs(r - radius) <= half && a >= from && a <= to) return true;
        // A round cap at the tail.
        const float tx = cx + radius * std::cos(from), ty = cy - radius * std::sin(from);
        if (std::hypot(x - tx, y - ty) <= half) return true;
        // The head: a triangle with its tip on the left.
        if (x < tipX || x > baseX) return false;
        const float reach = headHalf * (x - tipX) / (baseX - tipX);
        return std::fabs(y - headY) <= reach;
    };
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits +=
                        inside(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples,
                               static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples);
            t.rgba[static_cast<size_t>(py * size + px)] =
                White(static_cast<float>(hits) / (kSamples * kSamples));
        }
    return t;
}

}  // namespace game::shapes
