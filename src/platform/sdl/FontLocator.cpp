// FontLocator.cpp: fixed candidate paths (Debian's fonts-inter, fonts-dejavu-core,
// fonts-wqy-microhei and fonts-noto-cjk) and the face chosen by a text's characters.
#include "platform/sdl/FontLocator.h"

#include <cstdint>
#include <filesystem>

namespace platform {

namespace {

bool Exists(const char* path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// True when any code point of the text lies past what the Latin families cover: the general
// punctuation, currency and arrows blocks are still theirs; CJK and full-width forms are not.
bool NeedsCjk(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len = (b >= 0xF0) ? 4 : (b >= 0xE0) ? 3 : 2;
        uint32_t cp = b & (len == 4 ? 0x07 : len == 3 ? 0x0F : 0x1F);
        for (int k = 1; k < len && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        if (cp >= 0x2E80) return true;
        i += static_cast<size_t>(len);
    }
    return false;
}

}  // namespace

std::string FindDefaultFont() {
    static const char* const kCandidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
        "/usr/share/fonts/truetype/wqy-microhei/wqy-microhei.ttc",
        "/usr/local/share/fonts/wqy-microhei.ttc",
    };
    for (const char* p : kCandidates)
        if (Exists(p)) return p;
    return "";
}

FontFiles FindFontFiles() {
    struct Family {
        const char* regular;
        const char* bold;
    };
    // Inter's digits are even and open at every weight; DejaVu Sans comes with most systems.
    static const Family kFamilies[] = {
        {"/usr/share/fonts/opentype/inter/Inter-Medium.otf",
         "/usr/share/fonts/opentype/inter/Inter-Bold.otf"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    };
    FontFiles files;
    files.cjk = FindDefaultFont();
    // The collection holds the Japanese, Korean, simplified and traditional Chinese faces in
    // that order; the game's texts are simplified Chinese.
    static const char* const kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    constexpr int kSimplifiedChinese = 2;
    if (!files.cjk.empty() && Exists(kCjkBold)) {
        files.cjkBold = kCjkBold;
        files.cjkBoldIndex = kSimplifiedChinese;
    }
    for (const Family& f : kFamilies)
        if (Exists(f.regular) && Exists(f.bold)) {
            files.latin = f.regular;
            files.latinBold = f.bold;
            break;
        }
    return files;
}

FontFace ChooseFace(const std::string& utf8, bool bold, const FontFiles& files) {
    const bool latin = !files.latin.empty() && !files.latinBold.empty() && !NeedsCjk(utf8);
    if (latin) return bold ? FontFace::LatinBold : FontFace::Latin;
    return bold ? FontFace::CjkBold : FontFace::Cjk;
}

}  // namespace platform
