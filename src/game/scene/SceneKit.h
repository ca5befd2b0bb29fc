// SceneKit.h: the small node, image, label and track makers every scene builder shares.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Math.h"
#include "engine/UI.h"

namespace engine {
class Node;
class TextureRegistry;
}  // namespace engine

namespace game::kit {

// Panel buttons across the HUD and the settings share one caption size so they read alike.
constexpr float kButtonCaptionSize = 46;

// The least a finger's target measures both ways: 44 CSS pixels on a phone 360 pixels wide is
// 132 canvas units (and less on any wider phone).
constexpr float kMinTarget = 136;

engine::AnimTrack Track(std::string path, engine::AnimProp prop, std::vector<engine::AnimKey> keys);

// A child of `size` anchored at the parent's centre, `pos` away from it.
engine::Node* Centred(engine::Node* parent, const char* name, engine::Vec2 size,
                      engine::Vec2 pos = {});

// A clear child of at least kMinTarget each way, centred on a control whose drawing is smaller:
// taps on it reach the control's click handler.
engine::Node* HitArea(engine::Node* control, engine::Vec2 drawnSize);

// Anchors a node placed from the reference canvas's centre to the top edge instead, keeping its
// place on the 1080 x 1920 canvas: on a taller canvas it stays as far below the top.
void AnchorToTop(engine::Node* n);

// A child covering its parent exactly: layers and full-size backgrounds.
engine::Node* Stretched(engine::Node* parent, const char* name);

// Most images are decor, so they let taps through unless `raycast` says otherwise.
engine::Image* Paint(engine::Node* n, const std::string& sprite, engine::Color color,
                     bool raycast = false);

// A rounded rectangle of any size, its corners `radius` canvas units round.
engine::Image* PaintRounded(engine::TextureRegistry& textures, engine::Node* n, int radius,
                            engine::Color color, bool raycast = false);

// Labels are bold and centred unless the caller asks for body text or another alignment.
engine::Label* Text(engine::Node* n, std::string text, float size, engine::Color color,
                    bool bold = true, engine::TextAlign align = engine::TextAlign::Center);

// A label on a centred child of its own, so its box is independent of the parent's.
engine::Label* TextChild(engine::Node* parent, const char* name, engine::Vec2 size,
                         engine::Vec2 pos, std::string text, float fontSize, engine::Color color,
                         bool bold = true);

// A clickable rounded button with a caption filling it; the button takes the tap, not the label.
engine::Node* CaptionButton(engine::TextureRegistry& textures, engine::Node* parent,
                            const char* name, engine::Vec2 size, engine::Vec2 pos, int radius,
                            engine::Color color, const char* caption, engine::Color captionColor,
                            std::function<void()> onClick);

// A card of `size` centred in `parent`: a soft shadow beneath and a rounded face; children added
// to the returned node draw over the face.
engine::Node* ShadowedCard(engine::TextureRegistry& textures, engine::Node* parent,
                           const char* name, engine::Vec2 size, int radius, engine::Color color);

// Turns a full-screen `panel` into a dim backdrop that takes every tap, so nothing below reacts
// while it is up, with a fading group and a rounded card in the middle; returns the card.
engine::Node* AddDimmedCard(engine::TextureRegistry& textures, engine::Node* panel,
                            engine::Color dim, engine::Vec2 cardSize, int cardRadius,
                            engine::Color cardColor);

// The HUD's buttons: rounded, in the HUD's radius, with light captions.
engine::Node* HudButton(engine::TextureRegistry& textures, engine::Node* parent, const char* name,
                        engine::Vec2 size, engine::Vec2 pos, const char* caption,
                        engine::Color color, std::function<void()> onClick);

// A full-screen panel in the HUD's look: a dim backdrop that takes every tap, and a card in the
// middle, returned in `card`.
engine::Node* HudPanel(engine::TextureRegistry& textures, engine::Node* parent, const char* name,
                       engine::Vec2 cardSize, engine::Node** card);

// A panel's opening: the panel fades in while its "Card" pops, over `length` seconds.
engine::AnimState PopIn(std::string name, float length);

}  // namespace game::kit
