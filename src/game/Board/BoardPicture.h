// BoardPicture.h: what the board shows, position by position: enough to put it back exactly (an
// undo, a kept game), and small enough to hold one per move.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

struct BoardPicture {
    // Set on a position whose place is empty; the low bits keep the digit it still shows greyed.
    static constexpr uint8_t kEmptyBit = 0x80;

    int cols = 0;
    // One byte per position in index order: the digit shown (1..9), with kEmptyBit when empty.
    std::vector<uint8_t> positions;

    size_t size() const { return positions.size(); }
    // The grid's value: 0 for an empty place.
    int Value(size_t i) const { return positions[i] & kEmptyBit ? 0 : positions[i]; }
    // The digit the view shows, greyed when the place is empty.
    int Shown(size_t i) const { return positions[i] & ~kEmptyBit; }
    static uint8_t Position(int value, int shown) {
        return value != 0 ? static_cast<uint8_t>(value)
                          : static_cast<uint8_t>(kEmptyBit | (shown & 0x7F));
    }

    bool operator==(const BoardPicture&) const = default;
};

}  // namespace game
