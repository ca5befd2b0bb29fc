// TextRasterSizes.h: the size a text's raster is made at, for a text engine that pays for each
// font size it is first asked for. A browser's canvas text makes a size's font data the first
// time it draws at that size: 1 to 3 ms in Chromium, and up to 25 ms in WebKit for Chinese,
// whose fallback font is searched for at every size. A further text at a size it has made costs
// a tenth of a millisecond. So a live frame never waits for a new size when it can help it:
//
// - A frame kept still (a screenshot) draws every text at its exact size.
// - A live frame draws a text from its exact raster, or makes one at a size already made.
// - A size asked for in each of the last kSteadyFrames frames (a label at rest, not one a
//   swelling digit eases through) is asked to be made ready (`ready`, which the engine does
//   between frames), and is drawn exact once it is, kUpgradesPerFrame texts a frame at most.
// - Until then the text is drawn from the nearest raster of it at hand, or made at the nearest
//   size already made, between 0.8 times the size and the size's step (past the last step, a
//   third above the size); larger first, as they draw sharper. Failing those, its step (one of
//   a dozen sizes, which the engine may make ready beforehand; the last for a size up to a
//   third above it).
//
// Sizes are kept per style: bold or not, and text with characters beyond ASCII (Chinese, which
// another font draws) or without.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/TextLayout.h"

namespace platform {

class TextRasterSizes {
  public:
    static constexpr int kSteadyFrames = 4;
    // Texts drawn exact once ready, at most, per frame: sizes come ready together after the
    // browser has been idle, and each of their texts is a raster to make.
    static constexpr int kUpgradesPerFrame = 3;
    static constexpr int kStyles = 4;
    static constexpr int StyleOf(bool bold, bool beyondAscii) {
        return (bold ? 1 : 0) | (beyondAscii ? 2 : 0);
    }

    // Before each frame's texts.
    void BeginFrame(bool still);

    // The size to draw a text asked for at `size` from. has(s): a raster of this text at size s
    // is at hand. ready(s): the engine has made size s ready; when not, it is asked to.
    template <class Has, class Ready>
    int Choose(int size, int style, Has has, Ready ready) {
        if (still_ || size <= 0 || style < 0 || style >= kStyles) return size;
        Asked& asked = NoteAsked(size, style);
        if (has(size) || Known(size, style)) return size;
        // The engine is asked once a frame at most: many texts share a size.
        if (asked.run >= kSteadyFrames && upgrades_ < kUpgradesPerFrame &&
            asked.readyAsked != frame_) {
            asked.readyAsked = frame_;
            if (ready(size)) {
                ++upgrades_;
                Made(size, style);
                return size;
            }
        }
        const int hi = Highest(size), lo = Lowest(size);
        const int reach = hi - size > size - lo ? hi - size : size - lo;
        for (int d = 1; d <= reach; ++d) {
            if (size + d <= hi && has(size + d)) return size + d;
            if (size - d >= lo && has(size - d)) return size - d;
        }
        for (int d = 1; d <= reach; ++d) {
            if (size + d <= hi && Known(size + d, style)) return size + d;
            if (size - d >= lo && Known(size - d, style)) return size - d;
        }
        return FallbackStep(size);
    }

    // A raster was made at this size, or the engine made it ready: it costs little from now on.
    void Made(int size, int style);
    bool Known(int size, int style) const;

  private:
    static int Lowest(int size) { return (size * 4 + 4) / 5; }
    static int Highest(int size) {
        const int step = TextSizeStep(size);
        return step > size ? step : size + size / 3;
    }
    // The step at or above the size; the last step for a size up to a third above it.
    static int FallbackStep(int size) {
        const int last = TextSizeSteps().back();
        return size > last && size <= last + last / 3 ? last : TextSizeStep(size);
    }
    struct Asked {
        uint64_t frame = 0;       // the last frame it was asked for in; 0 never
        int run = 0;              // frames running up to that one
        uint64_t readyAsked = 0;  // the last frame the engine was asked whether it is ready
    };
    // Notes the size as asked for in this frame.
    Asked& NoteAsked(int size, int style);

    bool still_ = false;
    uint64_t frame_ = 0;
    int upgrades_ = 0;  // this frame
    std::vector<bool> known_[kStyles];
    std::vector<Asked> asked_[kStyles];
};

}  // namespace platform
