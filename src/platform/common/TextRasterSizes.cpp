// TextRasterSizes.cpp: the sizes made and asked for, per style.
#include "platform/common/TextRasterSizes.h"

namespace platform {

void TextRasterSizes::BeginFrame(bool still) {
    still_ = still;
    // A still frame does not advance the count, so a screenshot between two live frames leaves
    // runs of consecutive requests unbroken.
    if (!still) ++frame_;
    upgrades_ = 0;
}

void TextRasterSizes::Made(int size, int style) {
    if (size <= 0 || style < 0 || style >= kStyles) return;
    auto& k = known_[style];
    if (k.size() <= static_cast<size_t>(size)) k.resize(static_cast<size_t>(size) + 1, false);
    k[static_cast<size_t>(size)] = true;
}

bool TextRasterSizes::Known(int size, int style) const {
    if (style < 0 || style >= kStyles) return false;
    const auto& k = known_[style];
    return size > 0 && static_cast<size_t>(size) < k.size() && k[static_cast<size_t>(size)];
}

// Needs a size and style already range-checked, as Choose does. The reference holds until the next
// call for that style, which may resize the table.
TextRasterSizes::Asked& TextRasterSizes::NoteAsked(int size, int style) {
    auto& all = asked_[style];
    if (all.size() <= static_cast<size_t>(size)) all.resize(static_cast<size_t>(size) + 1);
    Asked& a = all[static_cast<size_t>(size)];
    // Further texts in the same frame leave the run alone. Requests in frames 5, 6 and 7 give runs
    // 1, 2 and 3; after a gap at 8, frame 9 restarts at 1.
    if (a.frame != frame_) {
        a.run = a.frame != 0 && a.frame + 1 == frame_ ? a.run + 1 : 1;
        a.frame = frame_;
    }
    return a;
}

}  // namespace platform
