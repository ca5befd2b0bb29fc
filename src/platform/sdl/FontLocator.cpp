// FontLocator.cpp: fixed candidate paths (Debian's fonts-wqy-microhei first).
#include "platform/sdl/FontLocator.h"

#include <filesystem>

namespace platform {

std::string FindDefaultFont() {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy-microhei/wqy-microhei.ttc",
        "/usr/local/share/fonts/wqy-microhei.ttc",
    };
    std::error_code ec;
    for (const char* p : kCandidates)
        if (std::filesystem::is_regular_file(p, ec)) return p;
    return "";
}

}  // namespace platform
