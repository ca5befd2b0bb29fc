// ZlibDeflate.h: the PNG writer's deflate step done by zlib, which the desktop program loads
// anyway (through SDL_ttf's FreeType and libcurl).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// A zlib stream of the bytes at zlib's default level (a platform::Deflater).
std::vector<uint8_t> ZlibDeflate(const std::vector<uint8_t>& bytes);

}  // namespace platform
