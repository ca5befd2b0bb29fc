// TextCache.h: text drawn with SDL_ttf into textures, kept by (text, pixel size, bold) in an LRU
// cache so a label is rendered once and not again each frame. Each text is drawn in the face its
// characters call for (FontLocator's ChooseFace). Each font file is read into memory once and
// one font per face is kept open for the cache's whole life. Text at a size first
// asked for in this frame (each step of a size animation) is drawn from a raster at the next of
// a few size steps, scaled; at a size already asked for in an earlier frame (labels at rest,
// texts that change at a steady size) it gets a raster of its own, exact.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/sdl/FontLocator.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {

struct TextTexture {
    SDL_Texture* texture = nullptr;  // white text on transparent; tinted when drawn
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // the same pixels (ARGB8888, row by row) for direct copies
    float scale = 1;             // the size asked for over the size rasterised (1: exact)
};

class TextCache {
  public:
    // Opens the font file once to check it; false with the reason when it cannot be used.
    static bool CheckFont(const std::string& path, std::string& error);

    // One file for every text (its bold synthesised), or a set with Latin faces of their own.
    TextCache(SDL_Renderer* renderer, std::string fontPath);
    TextCache(SDL_Renderer* renderer, FontFiles fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of a text run; null for empty text or when rendering failed. The pointer
    // stays valid until the next call.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold);
    // The frame being drawn (a frame drawn again, for a screenshot, keeps its number).
    void SetFrame(uint64_t frame) { frame_ = frame; }

    // Bounds: entries and total texture bytes; the least recently used go first.
    size_t maxEntries = 512;
    size_t maxBytes = 64u << 20;

    size_t size() const { return lru_.size(); }
    // Bytes held by the cached text rasters.
    size_t bytes() const { return bytes_; }
    uint64_t renders() const { return renders_; }      // texts rendered since start
    uint64_t fontOpens() const { return fontOpens_; }  // fonts made from the file's bytes

    // The raster size used for a first sight of pixelSize: the next size step at or above it.
    static int StepFor(int pixelSize);

  private:
    struct Key {
        std::string text;
        int size;
        bool bold;
        bool operator==(const Key& o) const {
            return size == o.size && bold == o.bold && text == o.text;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        TextTexture tex;
        size_t bytes;
    };
    TTF_Font* Font(int pixelSize, FontFace face);
    // The cached raster of the key, rendered when missing; null when it cannot be made.
    const TextTexture* Raster(const Key& key);
    void EvictToFit();

    SDL_Renderer* renderer_;
    FontFiles fontFiles_;
    std::list<Entry> lru_;  // front = most recently used
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    // One font per face (FontFace order), opened from its file's bytes.
    TTF_Font* fonts_[4] = {nullptr, nullptr, nullptr, nullptr};
    int fontSizes_[4] = {0, 0, 0, 0};
    bool fontFailed_[4] = {false, false, false, false};
    // The frame each (size, bold) was first asked for in.
    std::map<std::pair<int, bool>, uint64_t> sizeSeen_;
    uint64_t frame_ = 0;
    TextTexture scaled_;  // the step raster as handed out, with its scale
    size_t bytes_ = 0;
    uint64_t renders_ = 0;
    uint64_t fontOpens_ = 0;
};

}  // namespace platform
