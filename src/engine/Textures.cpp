// Textures.cpp: the texture registry and the shape makers (white pixels whose alpha is the
// shape's coverage, so images tint them and edges stay smooth at any scale).
#include "engine/Textures.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr uint32_t kWhiteRgb = 0x00FFFFFFu;

uint32_t WhiteWithCoverage(float coverage) {
    // Most pixels are wholly in or out: no rounding call for those (the same bytes either way).
    if (coverage <= 0) return kWhiteRgb;
    if (coverage >= 1) return kWhiteRgb | (255u << 24);
    auto a = static_cast<uint32_t>(std::lround(coverage * 255.0f));
    return kWhiteRgb | (a << 24);
}

// Fills a w x h texture from a signed distance (negative inside, in pixels) sampled at pixel
// centres; one pixel of ramp gives the antialiased edge.
template <class Sdf>
Texture Make(const std::string& name, int w, int h, Sdf&& sdf) {
    Texture t;
    t.name = name;
    t.width = std::max(1, w);
    t.height = std::max(1, h);
    t.rgba.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            float d = sdf(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            t.rgba[static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)] =
                WhiteWithCoverage(0.5f - d);
        }
    return t;
}

}  // namespace

TextureRegistry::TextureRegistry() {
    Texture white;
    white.name = "white";
    white.width = white.height = 4;
    white.rgba.assign(16, 0xFFFFFFFFu);
    Add(std::move(white));
}

const Texture* TextureRegistry::Get(const std::string& name) const {
    auto it = textures_.find(name);
    if (it != textures_.end()) return &it->second;
    auto later = pending_.find(name);
    if (later == pending_.end()) return nullptr;
    // `name` may be the promise's own key: keep a copy before the promise goes.
    std::string key = later->first;
    std::function<Texture()> make = std::move(later->second);
    pending_.erase(later);
    Texture t = make();
    t.name = key;
    return &textures_.emplace(std::move(key), std::move(t)).first->second;
}

bool TextureRegistry::Has(const std::string& name) const {
    return textures_.count(name) != 0 || pending_.count(name) != 0;
}

void TextureRegistry::AddLater(const std::string& name, std::function<Texture()> make) {
    if (Has(name)) return;
    pending_.emplace(name, std::move(make));
}

const std::map<std::string, Texture>& TextureRegistry::all() const {
    while (!pending_.empty())
        Get(pending_.begin()->first);
    return textures_;
}

Texture& TextureRegistry::Add(Texture t) {
    ++adds_;
    pending_.erase(t.name);
    auto it = textures_.find(t.name);
    if (it != textures_.end()) {
        // Replacing keeps renderers' caches honest: the version only grows.
        t.version = std::max(t.version, it->second.version + 1);
        it->second = std::move(t);
        return it->second;
    }
    std::string key = t.name;
    return textures_.emplace(std::move(key), std::move(t)).first->second;
}

Texture TextureRegistry::RoundedRect(const std::string& name, int w, int h, int radius) {
    w = std::max(1, w);
    h = std::max(1, h);
    float hx = static_cast<float>(w) * 0.5f, hy = static_cast<float>(h) * 0.5f;
    float r = std::clamp(static_cast<float>(radius), 0.0f, std::min(hx, hy));
    Texture t = Make(name, w, h, [=](float x, float y) {
        float qx = std::fabs(x - hx) - (hx - r);
        float qy = std::fabs(y - hy) - (hy - r);
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
    });
    // Beyond the radius every row (column) of an edge is the same, so it may stretch. Opposite
    // borders never overlap: an odd-sized pill keeps its one middle column.
    const int ri = static_cast<int>(std::ceil(r));
    const int bx = std::min(ri, w / 2), by = std::min(ri, h / 2);
    t.border[0] = t.border[2] = bx;
    t.border[1] = t.border[3] = by;
    return t;
}

Texture TextureRegistry::Circle(const std::string& name, int diameter) {
    diameter = std::max(1, diameter);
    float c = static_cast<float>(diameter) * 0.5f;
    return Make(name, diameter, diameter,
                [=](float x, float y) { return std::hypot(x - c, y - c) - c; });
}

Texture TextureRegistry::Ring(const std::string& name, int diameter, int thickness) {
    diameter = std::max(1, diameter);
    float c = static_cast<float>(diameter) * 0.5f;
    float t = std::clamp(static_cast<float>(thickness), 1.0f, c);
    return Make(name, diameter, diameter, [=](float x, float y) {
        float d = std::hypot(x - c, y - c);
        return std::max(d - c, (c - t) - d);
    });
}

}  // namespace engine
