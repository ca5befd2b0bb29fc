// TextCache.cpp: font objects per (size, bold), rendering, eviction.
#include "platform/sdl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>

#include "engine/Services.h"

namespace platform {

namespace {
// Sizes of fonts kept open; the game uses a handful.
constexpr size_t kMaxFonts = 24;
}  // namespace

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
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
    if (!TTF_WasInit()) TTF_Init();
}

TextCache::~TextCache() {
    for (auto& e : lru_)
        SDL_DestroyTexture(e.tex.texture);
    for (auto& [k, f] : fonts_)
        TTF_CloseFont(f);
}

TTF_Font* TextCache::Font(int pixelSize, bool bold) {
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    if (fonts_.size() >= kMaxFonts) {
        // Rare (a size animation): start over rather than keep every size.
        for (auto& [k, f] : fonts_)
            TTF_CloseFont(f);
        fonts_.clear();
    }
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f) return nullptr;
    if (bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold) {
    if (text.empty() || pixelSize <= 0) return nullptr;
    Key key{text, pixelSize, bold};
    auto it = index_.find(key);
    if (it != index_.end()) {
        lru_.splice(lru_.begin(), lru_, it->second);
        return &lru_.front().tex;
    }
    TTF_Font* font = Font(pixelSize, bold);
    if (!font) return nullptr;
    const SDL_Color white{255, 255, 255, 255};
    // Lines break only where the text has a newline; the label's box decides the rest.
    SDL_Surface* surface = text.find('\n') == std::string::npos
                               ? TTF_RenderUTF8_Blended(font, text.c_str(), white)
                               : TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, 0);
    if (!surface) return nullptr;
    ++renders_;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surface);
    TextTexture tt{tex, surface->w, surface->h, {}};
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
