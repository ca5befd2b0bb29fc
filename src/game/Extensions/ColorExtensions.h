// ColorExtensions.h: colours from packed integers and from HTML colour text.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Math.h"

namespace game {

class ColorExtensions {
  public:
    // 0xRRGGBB to an opaque colour; the top byte is ignored.
    static engine::Color IntToColor(uint32_t hexValue);
    // "#RRGGBB", "#RRGGBBAA", "#RGB" or "#RGBA" (either case). Anything else logs the error
    // "Invalid color string" and gives opaque white.
    static engine::Color HexToColor(std::string_view text);
};

}  // namespace game
