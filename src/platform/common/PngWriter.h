// PngWriter.h: writes RGBA pixels as a PNG file (zlib stored blocks: no compression library
// needed, and screenshots are for tests and bug reports, not for shipping).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// pixels: width * height * 4 bytes, R G B A, row 0 at the top. Empty string on success,
// otherwise the reason.
std::string WritePng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& rgba);

// The encoded file in memory.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace platform
