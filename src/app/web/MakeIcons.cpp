// MakeIcons.cpp: draws the web app's home-screen icons with the game's own shape textures and
// colours (a board of rounded cells, a matching pair lit as when picked), so the page ships no
// copied art. Run at build time: make_icons OUTPUT_FOLDER.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Textures.h"
#include "game/scene/Theme.h"
#include "platform/common/PngWriter.h"

namespace {

using engine::Color;

struct Canvas {
    int size;
    std::vector<float> rgba;  // straight alpha, 0..1

    explicit Canvas(int s)
        : size(s), rgba(static_cast<size_t>(s) * static_cast<size_t>(s) * 4, 0) {}

    // Source-over of a white shape texture tinted with c, its top-left corner at x, y.
    void Draw(const engine::Texture& t, int x, int y, Color c) {
        for (int ty = 0; ty < t.height; ++ty)
            for (int tx = 0; tx < t.width; ++tx) {
                int px = x + tx, py = y + ty;
                if (px < 0 || py < 0 || px >= size || py >= size) continue;
                uint32_t p = t.rgba[static_cast<size_t>(ty) * static_cast<size_t>(t.width) +
                                    static_cast<size_t>(tx)];
                float a = static_cast<float>(p >> 24) / 255.0f * c.a;
                if (a <= 0) continue;
                float* d = &rgba[(static_cast<size_t>(py) * static_cast<size_t>(size) +
                                  static_cast<size_t>(px)) *
                                 4];
                float outA = a + d[3] * (1 - a);
                const float src[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k)
                    d[k] = outA > 0 ? (src[k] * a + d[k] * d[3] * (1 - a)) / outA : 0;
                d[3] = outA;
            }
    }

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> out(rgba.size());
        for (size_t i = 0; i < rgba.size(); ++i)
            out[i] =
                static_cast<uint8_t>(std::lround(std::fmin(std::fmax(rgba[i], 0.f), 1.f) * 255));
        return out;
    }
};

// maskable: the background fills the square and the board keeps inside the safe circle that
// launchers cut icons to; otherwise a rounded tile with a margin.
std::vector<uint8_t> Icon(int size, bool maskable) {
    Canvas c(size);
    float s = static_cast<float>(size);
    if (maskable) {
        c.Draw(engine::TextureRegistry::RoundedRect("bg", size, size, 0), 0, 0,
               game::theme::kBackground);
    } else {
        int margin = static_cast<int>(std::lround(s * 0.04f));
        int inner = size - 2 * margin;
        c.Draw(engine::TextureRegistry::RoundedRect("bg", inner, inner,
                                                    static_cast<int>(std::lround(inner * 0.22f))),
               margin, margin, game::theme::kBackground);
    }
    // A 3 x 3 board in the digits' colours, with a pair that may go (1 and 9 side by side) lit as
    // when it is picked.
    constexpr int kDigits[9] = {3, 7, 5, 1, 9, 4, 8, 2, 6};
    float board = s * (maskable ? 0.56f : 0.66f);
    float gap = board * 0.06f;
    int cell = static_cast<int>(std::lround((board - 2 * gap) / 3));
    int radius = static_cast<int>(std::lround(cell * 0.22f));
    engine::Texture tile = engine::TextureRegistry::RoundedRect("cell", cell, cell, radius);
    float x0 = (s - (3 * cell + 2 * gap)) * 0.5f;
    for (int i = 0; i < 9; ++i) {
        int row = i / 3, col = i % 3;
        int x = static_cast<int>(std::lround(x0 + col * (cell + gap)));
        int y = static_cast<int>(std::lround(x0 + row * (cell + gap)));
        bool lit = i == 3 || i == 4;
        Color color = lit ? game::theme::kCellSelected
                          : game::theme::kCellColors[static_cast<size_t>(kDigits[i])];
        c.Draw(tile, x, y, color);
    }
    return c.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Out {
        const char* name;
        int size;
        bool maskable;
    };
    for (const Out& o :
         {Out{"icon-180.png", 180, true}, Out{"icon-192.png", 192, false},
          Out{"icon-512.png", 512, false}, Out{"icon-maskable-512.png", 512, true}}) {
        std::string error =
            platform::WritePng(dir + "/" + o.name, o.size, o.size, Icon(o.size, o.maskable));
        if (!error.empty()) {
            std::fprintf(stderr, "make_icons: %s: %s\n", o.name, error.c_str());
            return 1;
        }
    }
    return 0;
}
