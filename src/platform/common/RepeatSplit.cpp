// RepeatSplit.cpp: cutting repeated quads at integer texture coordinates.
#include "platform/common/RepeatSplit.h"

#include <algorithm>
#include <cmath>

namespace platform {

using engine::Vec2;

namespace {

constexpr float kEps = 1e-4f;

// Position on the quad for parameters s (bottom-left -> bottom-right) and t (bottom -> top).
Vec2 Bilinear(const Vec2 c[4], float s, float t) {
    Vec2 bottom = engine::Lerp(c[0], c[3], s);
    Vec2 top = engine::Lerp(c[1], c[2], s);
    return engine::Lerp(bottom, top, t);
}

// Parameter values in [0, 1] at which a coordinate running from a (at 0) to b (at 1) crosses
// an integer, with 0 and 1 themselves.
std::vector<float> Cuts(float a, float b) {
    std::vector<float> cuts{0.0f};
    float lo = std::min(a, b), hi = std::max(a, b);
    if (hi - lo > kEps) {
        float first = std::floor(lo + kEps) + 1.0f;
        float span = hi - lo;
        // Too many copies: widen each piece so the count stays bounded.
        float step = std::max(1.0f, std::ceil(span / kMaxRepeatsPerAxis));
        for (float k = first; k < hi - kEps; k += step)
            cuts.push_back((k - a) / (b - a));
        std::sort(cuts.begin(), cuts.end());
    }
    cuts.push_back(1.0f);
    return cuts;
}

// Shifts a piece's coordinate range into one copy: the copy its middle lies in.
float Shift(float lo, float hi) {
    return std::floor((lo + hi) * 0.5f);
}

}  // namespace

bool NeedsRepeatSplit(const Vec2 uv[4]) {
    for (int i = 0; i < 4; ++i)
        if (uv[i].x < -kEps || uv[i].x > 1 + kEps || uv[i].y < -kEps || uv[i].y > 1 + kEps)
            return true;
    return false;
}

void SplitRepeatedQuad(const Vec2 corners[4], const Vec2 uv[4], std::vector<QuadPiece>& out) {
    // u along s and v along t, or swapped (a quarter-turned material).
    bool straight = std::fabs(uv[0].x - uv[1].x) < kEps && std::fabs(uv[3].x - uv[2].x) < kEps &&
                    std::fabs(uv[0].y - uv[3].y) < kEps && std::fabs(uv[1].y - uv[2].y) < kEps;
    bool swapped = std::fabs(uv[0].y - uv[1].y) < kEps && std::fabs(uv[3].y - uv[2].y) < kEps &&
                   std::fabs(uv[0].x - uv[3].x) < kEps && std::fabs(uv[1].x - uv[2].x) < kEps;
    if (!straight && !swapped) {
        QuadPiece p;
        for (int i = 0; i < 4; ++i) {
            p.corners[i] = corners[i];
            p.uv[i] = {engine::Clamp01(uv[i].x), engine::Clamp01(uv[i].y)};
        }
        out.push_back(p);
        return;
    }
    // Coordinate values along s and t at their ends.
    float sA = straight ? uv[0].x : uv[0].y, sB = straight ? uv[3].x : uv[3].y;
    float tA = straight ? uv[0].y : uv[0].x, tB = straight ? uv[1].y : uv[1].x;
    std::vector<float> sCuts = Cuts(sA, sB), tCuts = Cuts(tA, tB);
    for (size_t i = 0; i + 1 < sCuts.size(); ++i) {
        float s0 = sCuts[i], s1 = sCuts[i + 1];
        float cs0 = engine::Lerp(sA, sB, s0), cs1 = engine::Lerp(sA, sB, s1);
        float shiftS = Shift(std::min(cs0, cs1), std::max(cs0, cs1));
        for (size_t j = 0; j + 1 < tCuts.size(); ++j) {
            float t0 = tCuts[j], t1 = tCuts[j + 1];
            float ct0 = engine::Lerp(tA, tB, t0), ct1 = engine::Lerp(tA, tB, t1);
            float shiftT = Shift(std::min(ct0, ct1), std::max(ct0, ct1));
            QuadPiece p;
            const float ss[4] = {s0, s0, s1, s1};
            const float ts[4] = {t0, t1, t1, t0};
            for (int k = 0; k < 4; ++k) {
                p.corners[k] = Bilinear(corners, ss[k], ts[k]);
                float cs = engine::Clamp01(engine::Lerp(sA, sB, ss[k]) - shiftS);
                float ct = engine::Clamp01(engine::Lerp(tA, tB, ts[k]) - shiftT);
                p.uv[k] = straight ? Vec2{cs, ct} : Vec2{ct, cs};
            }
            out.push_back(p);
        }
    }
}

}  // namespace platform
