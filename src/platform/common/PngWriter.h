// PngWriter.h: writes RGBA pixels as a compressed PNG file. The deflate step is given by the
// caller (the desktop passes zlib's), with a small one of our own for where no compression
// library is at hand (the browser build).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Makes a zlib stream (RFC 1950: header, deflate data, Adler-32) of the bytes.
using Deflater = std::vector<uint8_t> (*)(const std::vector<uint8_t>& bytes);

// Our own deflate: LZ77 matches over a 32 KiB window and a Huffman code made for each block.
// Slower and a little larger than zlib's, and needs nothing.
std::vector<uint8_t> SmallDeflate(const std::vector<uint8_t>& bytes);

// pixels: width * height * 4 bytes, R G B A, row 0 at the top. Empty string on success,
// otherwise the reason.
std::string WritePng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& rgba, Deflater deflate = SmallDeflate);

// The encoded file in memory.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba,
                               Deflater deflate = SmallDeflate);

}  // namespace platform
