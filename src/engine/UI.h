// UI.h: the drawable and interactive components of the UI tree.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// Texture offset and scale over an image's texture coordinates; textures repeat.
struct Material {
    std::string texture;  // texture name in the registry; empty = the image's sprite
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    void SetTextureOffset(const std::string& /*property*/, Vec2 v) { textureOffset = v; }
    void SetTextureScale(const std::string& /*property*/, Vec2 v) { textureScale = v; }
    Vec2 GetTextureOffset(const std::string& /*property*/) const { return textureOffset; }
};

// Base of everything that draws and can be hit by the pointer.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;
    bool WantsUpdate() const override { return false; }
};

class Image : public Graphic {
  public:
    // Simple stretches the whole texture over the rectangle. Sliced keeps the texture's border
    // (its rounded corners) at a fixed size and stretches only the edges and the middle, so a
    // wide panel from a square texture keeps round corners. Filled shows part of the texture.
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Texture name in the registry ("white" when empty): shapes are made at start-up.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;  // 0..1 for Filled images, from the left or the bottom
    // Sliced images: canvas units per border pixel (a 28-pixel corner at 0.5 is 14 units).
    float sliceScale = 1;
    std::shared_ptr<Material> material;  // optional
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    Center,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Label : public Graphic {
  public:
    Label() { raycastTarget = false; }
    std::string text;  // UTF-8
    float fontSize = 48;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
};

// Multiplies alpha down its subtree; can block raycasts for the subtree.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool WantsUpdate() const override { return false; }
};

// Clips its descendants (not itself) to its rectangle.
class RectMask : public Component {
  public:
    bool WantsUpdate() const override { return false; }
};

// Layout-ignore mark and layout sizes of an element.
class LayoutElement : public Component {
  public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    bool WantsUpdate() const override { return false; }
};

}  // namespace engine
