// TextCache.cpp: the fonts in memory, the face for each text, size steps, rendering, eviction.
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>

#include "engine/Services.h"
#include "platform/common/TextLayout.h"

namespace platform {

int TextCache::StepFor(int pixelSize) {
    return TextSizeStep(pixelSize);
}

size_t TextCache::KeyHash::operator()(const Key& k) const {
    return std::hash<std::string>()(k.text) ^ (static_cast<size_t>(k.size) * 1315423911u) ^
           (k.bold ? 0x9E3779B9u : 0u);
}

bool TextCache::CheckFont(const std::string& path, std::string& error) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error = TTF_GetError();
        return false;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), 16);
    if (!f) {
        error = TTF_GetError();
        return false;
    }
    TTF_CloseFont(f);
    return true;
}

TextCache::TextCache(SDL_Renderer* renderer, std::string fontPath)
    : TextCache(renderer, FontFiles{std::move(fontPath), "", "", "", 0}) {}

TextCache::TextCache(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), fontFiles_(std::move(fonts)) {
    if (!TTF_WasInit()) TTF_Init();
}

TextCache::~TextCache() {
    for (auto& e : lru_)
        SDL_DestroyTexture(e.tex.texture);
    for (TTF_Font* f : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int pixelSize, FontFace face) {
    // Without a bold face of its own, Chinese bold shares the regular file and is thickened.
    const bool realCjkBold = !fontFiles_.cjkBold.empty();
    const int file = face == FontFace::Latin                    ? 1
                     : face == FontFace::LatinBold              ? 2
                     : face == FontFace::CjkBold && realCjkBold ? 3
                                                                : 0;
    const std::string& path = file == 1   ? fontFiles_.latin
                              : file == 2 ? fontFiles_.latinBold
                              : file == 3 ? fontFiles_.cjkBold
                                          : fontFiles_.cjk;
    // A Chinese bold that cannot be read leaves Chinese bold to the thickened regular face.
    auto withoutCjkBold = [&] {
        fontFiles_.cjkBold.clear();
        return Font(pixelSize, face);
    };
    const int w = static_cast<int>(face);
    TTF_Font*& f = fonts_[w];
    if (!f) {
        // A face that could not be opened is not tried again for every text.
        if (fontFailed_[w]) return nullptr;
        // Read from the file as glyphs are wanted, not held whole: a Chinese face is megabytes,
        // of which a game's texts need a few hundred glyphs.
        SDL_RWops* rw = path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
        const long index = file == 3 ? fontFiles_.cjkBoldIndex : 0;
        f = rw ? TTF_OpenFontIndexRW(rw, 1, pixelSize, index) : nullptr;
        if (!f) {
            if (file == 3) return withoutCjkBold();
            fontFailed_[w] = true;
            return nullptr;
        }
        ++fontOpens_;
        if (face == FontFace::CjkBold && file == 0) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fontSizes_[w] = pixelSize;
    } else if (fontSizes_[w] != pixelSize) {
        if (TTF_SetFontSize(f, pixelSize) != 0) return nullptr;
        fontSizes_[w] = pixelSize;
    }
    return f;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    Key key{text, pixelSize, bold};
    const int step = StepFor(pixelSize);
    if (step != pixelSize && index_.find(key) == index_.end()) {
        auto seen = sizeSeen_.try_emplace({pixelSize, bold}, frame_).first;
        if (seen->second == frame_) {
            // A size new this frame: from the step's raster, without the pixel copy (a scaled
            // raster is never copied straight).
            const TextTexture* t = Raster(Key{text, step, bold});
            if (!t) return nullptr;
            scaled_ = TextTexture{t->texture,
                                  t->width,
                                  t->height,
                                  {},
                                  static_cast<float>(pixelSize) / static_cast<float>(step)};
            return &scaled_;
        }
    }
    return Raster(key);
}

const TextTexture* TextCache::Raster(const Key& key) {
    auto it = index_.find(key);
    if (it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return &lru_.front().tex;
    }
    TTF_Font* font = Font(key.size, ChooseFace(key.text, key.bold, fontFiles_));
    if (!font) return nullptr;
    const std::string& text = key.text;
    const SDL_Color white{255, 255, 255, 255};
    // Lines break only where the text has a newline; the label's box decides the rest.
    SDL_Surface* surface = text.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
    if (!surface) return nullptr;
    ++renders_;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    TextTexture tt{tex, surface->w, surface->h, {}, 1};
    if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
        tt.argb.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
        for (int y = 0; y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
            std::copy(row, row + argb->w,
                      tt.argb.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
        }
        SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(surface);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // The texture and its pixel copy.
    size_t bytes = static_cast<size_t>(tt.width) * static_cast<size_t>(tt.height) * 8;
    lru_.push_front(Entry{key, std::move(tt), bytes});
    index_[key] = lru_.begin();
    bytes_ += bytes;
    EvictToFit();
    return &lru_.front().tex;
}

void TextCache::EvictToFit() {
    // The newest entry always stays, even when it alone is over the byte bound.
    while (lru_.size() > 1 && (lru_.size() > maxEntries || bytes_ > maxBytes)) {
        Entry& e = lru_.back();
        SDL_DestroyTexture(e.tex.texture);
        bytes_ -= e.bytes;
        index_.erase(e.key);
        lru_.pop_back();
    }
}

}  // namespace platform
