// RenderStatsJson.cpp: render statistics to JSON.
#include "app/RenderStatsJson.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace app {

// Fills an ordered object, so members come out in the order assigned here rather than sorted by
// name. The three times go through ms, which also turns infinities into null; the counts are
// integers and need no such check.
std::string RenderStatsJson(const RenderStats& s) {
    auto ms = [](double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(); };
    nlohmann::ordered_json j;
    j["frameCpuMs"] = ms(s.frameCpuMs);
    j["measuredUpdateMs"] = ms(s.measuredUpdateMs);
    j["measuredDrawMs"] = ms(s.measuredDrawMs);
    j["batches"] = s.batches;
    j["quads"] = s.quads;
    j["texts"] = s.texts;
    j["textRenders"] = s.textRenders;
    j["atlasResets"] = s.atlasResets;
    j["framesDrawn"] = s.framesDrawn;
    j["textsAhead"] = s.textsAhead;
    j["expectedTexts"] = s.expectedTexts;
    j["frame"] = s.frame;
    return j.dump();
}

}  // namespace app
