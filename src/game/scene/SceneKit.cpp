// SceneKit.cpp: the shared node, image, label and track makers of the scene builders.
#include "game/scene/SceneKit.h"

#include <algorithm>
#include <utility>

#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "game/scene/HudTheme.h"
#include "game/scene/RoundedShapes.h"

namespace game::kit {

using engine::Color;
using engine::Node;
using engine::Vec2;

// The path and keys are taken by value and moved on, so callers can pass literals and brace lists
// without an extra copy.
engine::AnimTrack Track(std::string path, engine::AnimProp prop,
                        std::vector<engine::AnimKey> keys) {
    return engine::AnimTrack{std::move(path), prop, std::move(keys)};
}

// Both anchors sit on the parent's midpoint, so the size delta is the node's whole size and does
// not follow the parent's.
Node* Centred(Node* parent, const char* name, Vec2 size, Vec2 pos) {
    Node* n = parent->AddChild(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    return n;
}

Node* HitArea(Node* control, Vec2 drawnSize) {
    // Each axis is raised on its own: a 560 x 120 button gets a 560 x 136 area, a 112 x 112 one
    // gets 136 x 136.
    Node* area = Centred(control, "HitArea",
                         {std::max(drawnSize.x, kMinTarget), std::max(drawnSize.y, kMinTarget)});
    // Alpha 0 keeps the area unseen while the raycast flag still lets it take taps; it has no
    // click handler of its own.
    Paint(area, "white", Color(1, 1, 1, 0), true);
    return area;
}

void AnchorToTop(Node* n) {
    const Vec2 pos = n->anchoredPosition();
    // The left anchor's x serves for both sides, so a node stretched across its parent would lose
    // its stretch here.
    const float x = n->anchorMin().x;
    n->SetAnchors({x, 1}, {x, 1});
    // The offset is now measured from the top edge, half the canvas higher: on a canvas 1920 tall,
    // y = 700 becomes 700 - 960 = -260. This holds only for a node anchored at mid-height, so a
    // second call would push it down by another 960.
    n->SetAnchoredPosition({pos.x, pos.y - engine::kCanvasHeight * 0.5f});
}

Node* Stretched(Node* parent, const char* name) {
    Node* n = parent->AddChild(name);
    n->StretchToParent();
    return n;
}

engine::Image* Paint(Node* n, const std::string& sprite, Color color, bool raycast) {
    auto* image = n->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = raycast;
    return image;
}

engine::Image* PaintRounded(engine::TextureRegistry& textures, Node* n, int radius, Color color,
                            bool raycast) {
    engine::Image* image = Paint(n, "", color, raycast);
    shapes::MakeRounded(*image, textures, radius);
    return image;
}

engine::Label* Text(Node* n, std::string text, float size, Color color, bool bold,
                    engine::TextAlign align) {
    auto* label = n->AddComponent<engine::Label>();
    label->text = std::move(text);
    label->fontSize = size;
    label->color = color;
    label->bold = bold;
    label->alignment = align;
    return label;
}

engine::Label* TextChild(Node* parent, const char* name, Vec2 size, Vec2 pos, std::string text,
                         float fontSize, Color color, bool bold) {
    // The alignment stays at its centred default; a caller wanting another sets it on the returned
    // label.
    return Text(Centred(parent, name, size, pos), std::move(text), fontSize, color, bold);
}

Node* CaptionButton(engine::TextureRegistry& textures, Node* parent, const char* name, Vec2 size,
                    Vec2 pos, int radius, Color color, const char* caption, Color captionColor,
                    std::function<void()> onClick) {
    Node* n = Centred(parent, name, size, pos);
    shapes::MakeRaised(*Paint(n, "", color, true), textures, radius, hud::kButtonLip);
    n->AddComponent<engine::Button>()->onClick = std::move(onClick);
    // One short side is enough: 560 x 120 gets a hit area, while a button of exactly kMinTarget
    // each way does not.
    if (size.x < kMinTarget || size.y < kMinTarget) HitArea(n, size);
    // The caption sits on the face, above the lip.
    TextChild(n, "Caption", size, {0, hud::kButtonLip * 0.5f}, caption, kButtonCaptionSize,
              captionColor);
    return n;
}

Node* ShadowedCard(engine::TextureRegistry& textures, Node* parent, const char* name, Vec2 size,
                   int radius, Color color) {
    Node* card = Centred(parent, name, size);
    const float blur = static_cast<float>(hud::kShadowBlur);
    // Stretched with the card, so a card that closes up (the settings' one) keeps its shadow.
    Node* shadow = Stretched(card, "Shadow");
    // On a stretched node the size delta is added to the parent's size, which leaves `blur` units
    // of shadow showing past each edge.
    shadow->SetSizeDelta({2 * blur, 2 * blur});
    shadow->SetAnchoredPosition({0, -hud::kShadowDrop});
    shapes::MakeSoftShadow(*Paint(shadow, "", hud::kCardShadow), textures, radius,
                           hud::kShadowBlur);
    // Added after the shadow so that it draws over it.
    PaintRounded(textures, Stretched(card, "Face"), radius, color);
    return card;
}

Node* AddDimmedCard(engine::TextureRegistry& textures, Node* panel, Color dim, Vec2 cardSize,
                    int cardRadius, Color cardColor) {
    Paint(panel, "white", dim, true);
    // PopIn's GroupAlpha track fades the whole panel, card included, through this group.
    panel->AddComponent<engine::CanvasGroup>();
    // PopIn's scale track finds the card by the name "Card", so the two must change together.
    return ShadowedCard(textures, panel, "Card", cardSize, cardRadius, cardColor);
}

Node* HudButton(engine::TextureRegistry& textures, Node* parent, const char* name, Vec2 size,
                Vec2 pos, const char* caption, Color color, std::function<void()> onClick) {
    return CaptionButton(textures, parent, name, size, pos, hud::kButtonRadius, color, caption,
                         hud::kText, std::move(onClick));
}

Node* HudPanel(engine::TextureRegistry& textures, Node* parent, const char* name, Vec2 cardSize,
               Node** card) {
    // `card` is written unconditionally and must not be null.
    Node* panel = Stretched(parent, name);
    *card = AddDimmedCard(textures, panel, hud::kDim, cardSize, hud::kCardRadius, hud::kCardColor);
    return panel;
}

engine::AnimState PopIn(std::string name, float length) {
    engine::AnimState open{std::move(name), length, false, {}, {}};
    open.tracks.push_back(Track("", engine::AnimProp::GroupAlpha, {{0, 0}, {0.2f, 1}}));
    // The card overshoots to 1.03 at 0.2 seconds, then settles at 1. `length` has to be above 0.2
    // to keep the keys in time order; the settings panel's 0.3 leaves 0.1 seconds for settling.
    open.tracks.push_back(
        Track("Card", engine::AnimProp::ScaleUniform, {{0, 0.85f}, {0.2f, 1.03f}, {length, 1}}));
    return open;
}

}  // namespace game::kit
