// Resample.h: scales RGBA pixels to an exact size (area averaging when shrinking, linear when
// growing, in premultiplied alpha so edges do not darken). The software renderer copies such
// pre-scaled shapes far faster than it scales them on every draw.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// src: sw * sh pixels 0xAABBGGRR (bytes R, G, B, A). Returns dw * dh pixels 0xAARRGGBB.
std::vector<uint32_t> ResampleToArgb(const std::vector<uint32_t>& src, int sw, int sh, int dw,
                                     int dh);

// Straight RGBA (0xAABBGGRR) to ARGB8888 (0xAARRGGBB).
inline uint32_t RgbaToArgb(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

}  // namespace platform
