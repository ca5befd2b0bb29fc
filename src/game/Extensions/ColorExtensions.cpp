// ColorExtensions.cpp: colour parsing.
#include "game/Extensions/ColorExtensions.h"

#include <optional>
#include <vector>

#include "engine/Services.h"

namespace game {

namespace {

int HexDigit(char c) {
    // Gives 0 to 15, or -1 for any other character, which Parse uses as its validity test.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<engine::Color> Parse(std::string_view text) {
    if (text.size() < 2 || text[0] != '#') return std::nullopt;
    std::string_view digits = text.substr(1);
    const size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    // Every character is checked before any is converted, so the -1 of a bad digit cannot slip
    // into the channel arithmetic below.
    for (char c : digits)
        if (HexDigit(c) < 0) return std::nullopt;
    // Short forms repeat each digit: #F80 is #FF8800.
    const bool shortForm = n <= 4;
    const size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 1, so forms with three channels come out opaque.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < channels; ++i) {
        // Multiplying by 17 equals writing the digit twice, since 17 is 16 + 1: 8 becomes 136,
        // which is 0x88, and F becomes 255.
        int byte = shortForm ? HexDigit(digits[i]) * 17
                             : HexDigit(digits[2 * i]) * 16 + HexDigit(digits[2 * i + 1]);
        v[i] = static_cast<float>(byte) / 255.0f;
    }
    return engine::Color(v[0], v[1], v[2], v[3]);
}

}  // namespace

engine::Color ColorExtensions::IntToColor(uint32_t hexValue) {
    return engine::Color::Hex(hexValue & 0xFFFFFFu);
}

engine::Color ColorExtensions::HexToColor(std::string_view text) {
    // Bad text yields the same white as "#FFFFFF", so only the log tells a caller's mistake from a
    // real white.
    if (auto c = Parse(text)) return *c;
    engine::LogError("Invalid color string");
    return engine::Color(1, 1, 1, 1);
}

}  // namespace game
