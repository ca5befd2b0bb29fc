// FontLocator.h: finds the fonts the game draws with and picks the face for each text: a Latin
// family with a real bold (Inter, else DejaVu Sans) for digits and Latin text, and the Chinese
// face (WenQuanYi Micro Hei) for any text with Chinese in it, bold from Noto Sans CJK's real bold
// where it is installed.
#pragma once

#include <string>

namespace platform {

struct FontFiles {
    std::string cjk;        // every text when the Latin faces are missing
    std::string latin;      // digits and Latin text, regular weight
    std::string latinBold;  // the same, bold: a face of its own, not a thickened regular
    // Chinese bold: a face of its own where one is installed; empty: the Chinese face thickened.
    std::string cjkBold;
    int cjkBoldIndex = 0;  // the face within the collection
};

enum class FontFace { Cjk, CjkBold, Latin, LatinBold };

// The first existing file among the usual install paths; empty when none exists.
std::string FindDefaultFont();
// The Chinese face from FindDefaultFont, its bold (Noto Sans CJK SC Bold) when installed, and the
// first Latin family found with both weights.
FontFiles FindFontFiles();

// Chinese (or any character past the Latin and symbol blocks the Latin families cover) goes to
// the Chinese faces; everything else to the Latin faces when present.
FontFace ChooseFace(const std::string& utf8, bool bold, const FontFiles& files);

}  // namespace platform
