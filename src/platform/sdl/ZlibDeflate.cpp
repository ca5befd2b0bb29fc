// ZlibDeflate.cpp: one call of compress2 into a buffer of the bound zlib promises.
#include "platform/sdl/ZlibDeflate.h"

#include <zlib.h>

#include <new>

namespace platform {

std::vector<uint8_t> ZlibDeflate(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> out(size);
    // With a buffer of compressBound's size only a lack of memory can fail it.
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    out.resize(size);
    return out;
}

}  // namespace platform
