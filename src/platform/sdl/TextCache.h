// TextCache.h: text drawn with SDL_ttf into textures, kept by (text, pixel size, bold) in an LRU
// cache so a label is rendered once and not again each frame.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace platform {

struct TextTexture {
    SDL_Texture* texture = nullptr;  // white text on transparent; tinted when drawn
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // the same pixels (ARGB8888, row by row) for direct copies
};

class TextCache {
  public:
    // Opens the font file once to check it; false with the reason when it cannot be used.
    static bool CheckFont(const std::string& path, std::string& error);

    TextCache(SDL_Renderer* renderer, std::string fontPath);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The texture of a text run; null for empty text or when rendering failed. The pointer
    // stays valid until the next call.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold);

    // Bounds: entries and total texture bytes; the least recently used go first.
    size_t maxEntries = 512;
    size_t maxBytes = 64u << 20;

    size_t size() const { return lru_.size(); }
    uint64_t renders() const { return renders_; }  // texts rendered since start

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
    TTF_Font* Font(int pixelSize, bool bold);
    void EvictToFit();

    SDL_Renderer* renderer_;
    std::string fontPath_;
    std::list<Entry> lru_;  // front = most recently used
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    size_t bytes_ = 0;
    uint64_t renders_ = 0;
};

}  // namespace platform
