// Textures.h: textures made at start-up from shapes (no image files). The registry holds each
// texture's pixels (RGBA8, row 0 at the top) so any renderer can upload them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;
    int width = 0, height = 0;
    std::vector<uint32_t> rgba;  // 0xAABBGGRR in memory order R, G, B, A
    bool repeat = false;
    int version = 0;  // bumped when pixels change
    // Left, bottom, right, top, in pixels: the edges a sliced image draws unstretched (a
    // rounded rectangle's corners). All zero for textures that are only ever stretched whole.
    int border[4] = {0, 0, 0, 0};
};

class TextureRegistry {
  public:
    TextureRegistry();  // registers "white"
    // A texture promised with AddLater is made here, the first time it is asked for (a
    // renderer asks when it first draws it): a panel's shapes cost nothing until it is shown.
    const Texture* Get(const std::string& name) const;
    // Known, whether made yet or not.
    bool Has(const std::string& name) const;
    // Known and made: asked for at least once if it was promised.
    bool Made(const std::string& name) const { return textures_.count(name) != 0; }
    Texture& Add(Texture t);
    // Promises a texture called `name` that make() will return when first asked for; nothing if
    // the name is known already.
    void AddLater(const std::string& name, std::function<Texture()> make);
    // Every texture, made now if only promised.
    const std::map<std::string, Texture>& all() const;
    int pendingCount() const { return static_cast<int>(pending_.size()); }
    // Counts every Add: a picture drawn from the same names may look different after one.
    uint64_t adds() const { return adds_; }

    // Shape makers; antialiased edges. Colours are white so images tint them. A rounded
    // rectangle's border is its radius, so sliced images keep its corners round.
    static Texture RoundedRect(const std::string& name, int w, int h, int radius);
    static Texture Circle(const std::string& name, int diameter);
    static Texture Ring(const std::string& name, int diameter, int thickness);

  private:
    // Making a promised texture changes no texture anyone holds: the maps only grow by it.
    mutable std::map<std::string, Texture> textures_;
    mutable std::map<std::string, std::function<Texture()>> pending_;
    uint64_t adds_ = 0;
};

}  // namespace engine
