// AtlasPacker.cpp: the shelf choice.
#include "platform/common/AtlasPacker.h"

namespace platform {

AtlasPacker::AtlasPacker(int width, int height, int padding)
    : width_(width), height_(height), padding_(padding) {}

void AtlasPacker::Reset() {
    shelves_.clear();
    top_ = 0;
    used_ = 0;
}

bool AtlasPacker::Place(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0) return false;
    const int pw = w + 2 * padding_, ph = h + 2 * padding_;
    if (pw > width_ || ph > height_) return false;
    // The lowest shelf that takes it without wasting more than half its height; text runs of one
    // size share shelves this way, and a short run does not claim a tall row.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height < ph || s.height > ph + ph / 2 || width_ - s.x < pw) continue;
        if (!best || s.height < best->height) best = &s;
    }
    if (!best) {
        if (height_ - top_ < ph) return false;
        shelves_.push_back({top_, ph, 0});
        top_ += ph;
        best = &shelves_.back();
    }
    x = best->x + padding_;
    y = best->y + padding_;
    best->x += pw;
    used_ += static_cast<long>(pw) * best->height;
    return true;
}

}  // namespace platform
