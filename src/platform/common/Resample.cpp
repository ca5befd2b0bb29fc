// Resample.cpp: separable filtering with per-axis weight tables.
#include "platform/common/Resample.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// One source position and its share of an output position. The weights for one output position sum
// to 1 apart from rounding, so flat colour keeps its value.
struct Tap {
    int index;
    float weight;
};

// For each output position along one axis, the source positions it draws from.
std::vector<std::vector<Tap>> Weights(int srcN, int dstN) {
    std::vector<std::vector<Tap>> w(static_cast<size_t>(dstN));
    // Source texels per output pixel. Both counts must be at least 1, since the clamps below need
    // srcN - 1 to be no less than 0.
    float ratio = static_cast<float>(srcN) / static_cast<float>(dstN);
    for (int d = 0; d < dstN; ++d) {
        auto& taps = w[static_cast<size_t>(d)];
        if (ratio >= 1) {
            // Shrinking: the share of each source texel inside the output pixel's footprint.
            float a = d * ratio, b = a + ratio;
            for (int s = static_cast<int>(std::floor(a)); s < static_cast<int>(std::ceil(b)); ++s) {
                // For srcN 5 and dstN 2 the ratio is 2.5: output 0 covers 0 to 2.5, so texels 0, 1
                // and 2 get weights 0.4, 0.4 and 0.2.
                float cover = std::min(b, s + 1.0f) - std::max(a, static_cast<float>(s));
                if (cover > 0) taps.push_back({std::clamp(s, 0, srcN - 1), cover / ratio});
            }
        } else {
            // Growing: linear between the two nearest texel centres.
            float x = (d + 0.5f) * ratio - 0.5f;
            // Floor, not truncation, keeps f in 0..1 left of the first centre. With srcN 2 and
            // dstN 4, d = 0 gives x = -0.25, s0 = -1 and f = 0.75; both taps clamp to texel 0, so
            // the edge texel is repeated.
            int s0 = static_cast<int>(std::floor(x));
            float f = x - static_cast<float>(s0);
            taps.push_back({std::clamp(s0, 0, srcN - 1), 1 - f});
            taps.push_back({std::clamp(s0 + 1, 0, srcN - 1), f});
        }
    }
    return w;
}

}  // namespace

std::vector<uint32_t> ResampleToArgb(const std::vector<uint32_t>& src, int sw, int sh, int dw,
                                     int dh) {
    // Premultiplied floats: r*a, g*a, b*a, a.
    std::vector<float> pre(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
    // Bounded by both buffers: a short src leaves the remaining pixels transparent, and surplus
    // pixels are ignored.
    for (size_t i = 0; i < src.size() && i * 4 < pre.size(); ++i) {
        uint32_t p = src[i];
        float a = static_cast<float>(p >> 24) / 255.0f;
        pre[i * 4 + 0] = static_cast<float>(p & 0xFF) / 255.0f * a;
        pre[i * 4 + 1] = static_cast<float>((p >> 8) & 0xFF) / 255.0f * a;
        pre[i * 4 + 2] = static_cast<float>((p >> 16) & 0xFF) / 255.0f * a;
        pre[i * 4 + 3] = a;
    }
    auto wx = Weights(sw, dw), wy = Weights(sh, dh);
    // Horizontal pass: sh rows of dw pixels.
    std::vector<float> mid(static_cast<size_t>(dw) * static_cast<size_t>(sh) * 4, 0.0f);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < dw; ++x)
            for (const Tap& t : wx[static_cast<size_t>(x)])
                for (int k = 0; k < 4; ++k)
                    mid[(static_cast<size_t>(y) * dw + x) * 4 + k] +=
                        t.weight * pre[(static_cast<size_t>(y) * sw + t.index) * 4 + k];
    std::vector<uint32_t> out(static_cast<size_t>(dw) * static_cast<size_t>(dh));
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& t : wy[static_cast<size_t>(y)])
                for (int k = 0; k < 4; ++k)
                    acc[k] += t.weight * mid[(static_cast<size_t>(t.index) * dw + x) * 4 + k];
            // Rounding in the weights can push the sum slightly past 1. Colours are divided by
            // this alpha to undo the premultiplication; zero alpha gives black instead of a
            // division by zero.
            float a = std::clamp(acc[3], 0.0f, 1.0f);
            auto channel = [&](float v) {
                float straight = a > 0 ? v / a : 0;
                return static_cast<uint32_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
            };
            // Red was read from the low byte and goes to bits 16 to 23 here, which swaps red and
            // blue relative to src.
            out[static_cast<size_t>(y) * dw + x] =
                (static_cast<uint32_t>(std::lround(a * 255)) << 24) | (channel(acc[0]) << 16) |
                (channel(acc[1]) << 8) | channel(acc[2]);
        }
    return out;
}

}  // namespace platform
