// RenderStatsJson.h: the browser's render statistics (numberMatch.stats()) as one JSON object.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace app {

struct RenderStats {
    double frameCpuMs = 0;        // the live frames' cost, smoothed
    double measuredUpdateMs = 0;  // the last measureFrames(n): update per frame
    double measuredDrawMs = 0;    // and drawing per frame
    size_t batches = 0;
    size_t quads = 0;
    size_t texts = 0;
    size_t textRenders = 0;
    size_t atlasResets = 0;
    uint64_t framesDrawn = 0;  // since start: a frame that shows nothing new is not drawn
    size_t textsAhead = 0;     // texts waiting to be made in the page's idle time
    size_t expectedTexts = 0;  // the scene's texts made ahead
    uint64_t frame = 0;
};

// A time that is not a number (a clock that went wrong) is written as null: the text is always
// JSON.
std::string RenderStatsJson(const RenderStats& s);

}  // namespace app
