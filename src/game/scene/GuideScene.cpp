// GuideScene.cpp: the pointing hand built from rounded shapes over a soft shadow, and the band
// segment whose chevron stripes flow from the first hinted cell to the second, and the outline
// round each hinted cell.
#include "game/scene/GuideScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Textures.h"
#include "engine/UI.h"
#include "game/Guide/CellPathImage.h"
#include "game/Guide/HintRing.h"
#include "game/Widget/BandChevrons.h"
#include "game/scene/RoundedShapes.h"
#include "game/scene/SceneKit.h"
#include "game/scene/Theme.h"

namespace game {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using kit::Centred;
using kit::Paint;

constexpr const char* kBandTexture = "guide_band";
constexpr const char* kChevronTexture = "guide_chevrons";
constexpr const char* kRingTexture = "guide_ring";
// The hinted cells' outline: round like the cells, at the ring's distance from them.
constexpr int kRingRadius = theme::kCellCornerRadius + static_cast<int>(HintRing::kMargin);
constexpr int kRingThickness = 6;
constexpr Color kRingColor = Color(1, 1, 1, 0.95f);
// The chevron tile: about one texture pixel per screen pixel on a full-size canvas, so the turned
// band stays smooth; clear along all its edges, since a turned quad's own edge is never
// antialiased.
constexpr int kBandHeight = 64;
constexpr int kChevronWidth = 44;
// The band's body and its chevrons stop this far short of both cells' centres, so the digits at
// the ends stay clear; the body is a little thinner than the segment.
constexpr float kBodyInset = 25;
constexpr float kBodyThickness = 44;
constexpr float kChevronInset = 36;
constexpr Color kBodyTint = Color(1.0f, 0.97f, 0.86f, 0.3f);

// The hand is a white glove with a dark outline, readable on the board and on the buttons.
constexpr Color kGlove = Color::Hex(0xFFFFFF);
constexpr Color kOutline = Color::Hex(0x0B0F1A);
constexpr Color kShadow = Color(0, 0, 0, 0.35f);
constexpr float kOutlineWidth = 5;
constexpr Vec2 kShadowOffset{9, -11};
// The finger leans left like a pointer; its tip sits just below the target's centre so the
// digit it points at stays readable.
constexpr float kLean = 30;
// Small enough that the hand covers no more than a corner of the cells round it.
constexpr Vec2 kTipOffset = kHandTipOffset;
constexpr float kHandScale = 0.56f;
// Pieces are drawn this many texture pixels inside their textures, for smooth turned edges.
constexpr int kPad = 2;
// A light band under white chevrons.
constexpr Color kBandTint = Color(1.0f, 0.97f, 0.86f, 0.95f);

// One rounded piece of the hand, in the hand's frame: the fingertip at the origin, the finger
// pointing up.
struct Piece {
    const char* name;
    Vec2 centre;
    Vec2 size;
    float radius;
    float angle = 0;
};

constexpr Piece kPieces[] = {
    {"Thumb", {-24, -98}, {30, 66}, 15, 48},
    {"Palm", {22, -112}, {96, 92}, 32},
    // The three folded fingers, from the little finger in.
    {"Fold3", {62, -80}, {28, 36}, 14},
    {"Fold2", {42, -72}, {28, 36}, 14},
    {"Fold1", {22, -68}, {28, 36}, 14},
    {"Finger", {0, -46}, {34, 96}, 17},
    {"Cuff", {26, -166}, {82, 28}, 10},
};

// A rounded rectangle of w x h inside a transparent margin of kPad pixels.
std::string ShapeTexture(engine::TextureRegistry& textures, Vec2 size, float radius) {
    const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    const int r = static_cast<int>(std::lround(radius));
    std::string name =
        "guide_shape_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(r);
    // Made when the hand is first drawn, not with the scene.
    textures.AddLater(name, [name, w, h, r] {
        engine::Texture shape = engine::TextureRegistry::RoundedRect(name, w, h, r);
        engine::Texture t;
        t.name = name;
        t.width = w + 2 * kPad;
        t.height = h + 2 * kPad;
        t.rgba.assign(static_cast<size_t>(t.width * t.height), 0x00FFFFFFu);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t.rgba[static_cast<size_t>((y + kPad) * t.width + x + kPad)] =
                    shape.rgba[static_cast<size_t>(y * w + x)];
        return t;
    });
    return name;
}

void AddPiece(engine::TextureRegistry& textures, Node* parent, const Piece& p, float grow,
              Color color) {
    const Vec2 size{p.size.x + 2 * grow, p.size.y + 2 * grow};
    Node* n = Centred(parent, p.name, {size.x + 2 * kPad, size.y + 2 * kPad}, p.centre);
    n->SetLocalEulerAngles({0, 0, p.angle});
    Paint(n, ShapeTexture(textures, size, p.radius + grow), color);
}

// The silhouette's shadow: every piece, offset and dark.
void AddShadow(engine::TextureRegistry& textures, Node* parent) {
    Node* layer = Centred(parent, "Shadow", {0, 0}, kShadowOffset);
    for (const Piece& p : kPieces)
        AddPiece(textures, layer, p, kOutlineWidth, kShadow);
}

// Each piece outlined on its own, in order, so a later piece's outline separates it from the
// ones beneath (the finger from the palm, the folded fingers from each other).
void AddPieces(engine::TextureRegistry& textures, Node* parent) {
    for (const Piece& p : kPieces) {
        Node* piece = Centred(parent, p.name, {0, 0});
        AddPiece(textures, piece, p, kOutlineWidth, kOutline);
        AddPiece(textures, piece, p, 0, kGlove);
    }
}

float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

uint32_t White(float alpha) {
    return 0x00FFFFFFu |
           (static_cast<uint32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255)) << 24);
}

// The segment's own image, whose material the band's flow moves: clear, because the band is
// drawn by its children (a body with round ends and the chevrons) short of both cells.
engine::Texture BandTexture() {
    engine::Texture t;
    t.name = kBandTexture;
    t.width = t.height = 4;
    t.repeat = true;
    t.rgba.assign(16, 0x00FFFFFFu);
    return t;
}

// The body of the band: a light strip whose long edges are drawn inside the texture, soft over
// a pixel and a half, and its round ends; the end caps are half discs of the same profile.
constexpr const char* kBodyTexture = "guide_band_body";
constexpr const char* kCapRightTexture = "guide_band_cap_r";
constexpr const char* kCapLeftTexture = "guide_band_cap_l";
constexpr float kBodyRadius = 29;  // of the texture's 64 rows

float BodyAlpha(float distanceFromAxis) {
    return 1 - SmoothStep(kBodyRadius - 1.5f, kBodyRadius + 0.5f, distanceFromAxis);
}

engine::Texture BodyTexture() {
    engine::Texture t;
    t.name = kBodyTexture;
    t.width = 4;
    t.height = kBandHeight;
    t.rgba.resize(static_cast<size_t>(t.width * t.height));
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            t.rgba[static_cast<size_t>(y * t.width + x)] =
                White(BodyAlpha(std::fabs(static_cast<float>(y) + 0.5f - kBandHeight * 0.5f)));
    return t;
}

// A half disc whose flat side lies on the texture's left edge (right: false mirrors it).
engine::Texture CapTexture(const char* name, bool right) {
    engine::Texture t;
    t.name = name;
    t.width = kBandHeight / 2;
    t.height = kBandHeight;
    t.rgba.resize(static_cast<size_t>(t.width * t.height));
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const float dx =
                right ? static_cast<float>(x) + 0.5f : static_cast<float>(t.width - x) - 0.5f;
            const float dy = static_cast<float>(y) + 0.5f - kBandHeight * 0.5f;
            t.rgba[static_cast<size_t>(y * t.width + x)] = White(BodyAlpha(std::hypot(dx, dy)));
        }
    return t;
}

// One right-pointing chevron in the middle of a tile that repeats along the band: its arms
// antialiased over a pixel and a half, clear of the tile's edges so the copies meet cleanly.
engine::Texture ChevronTexture() {
    engine::Texture t;
    t.name = kChevronTexture;
    t.width = kChevronWidth;
    t.height = kBandHeight;
    t.repeat = true;
    t.rgba.resize(static_cast<size_t>(kChevronWidth * kBandHeight));
    constexpr float kArm = 7.0f;     // thickness, in pixels across the arm
    constexpr float kSlope = 0.62f;  // run per pixel of rise
    constexpr float kHalfSpan = 17;  // the arms reach this far above and below the middle
    const float cy = kBandHeight * 0.5f;
    const float tip = kChevronWidth * 0.5f + kHalfSpan * kSlope * 0.5f;
    const float norm = std::sqrt(1 + kSlope * kSlope);
    for (int y = 0; y < kBandHeight; ++y)
        for (int x = 0; x < kChevronWidth; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float dy = std::fabs(py - cy);
            // Distance across the arm from its centre line x = tip - slope * dy.
            const float across = std::fabs(px - (tip - kSlope * dy)) / norm;
            float a = 1 - SmoothStep(kArm * 0.5f - 0.75f, kArm * 0.5f + 0.75f, across);
            a *= 1 - SmoothStep(kHalfSpan - 1, kHalfSpan + 1, dy);
            t.rgba[static_cast<size_t>(y * kChevronWidth + x)] = White(a);
        }
    return t;
}

}  // namespace

void RegisterGuideTextures(engine::TextureRegistry& textures) {
    // The band, its ring and the hand are made when a hint or the tutorial first shows them.
    textures.AddLater(kBandTexture, BandTexture);
    textures.AddLater(kChevronTexture, ChevronTexture);
    textures.AddLater(kRingTexture, [] {
        engine::Texture ring =
            shapes::RoundedRing(kRingTexture, 2 * kRingRadius + 2, kRingRadius, kRingThickness);
        for (int& b : ring.border)
            b = kRingRadius;
        return ring;
    });
    textures.AddLater(kBodyTexture, BodyTexture);
    textures.AddLater(kCapRightTexture, [] { return CapTexture(kCapRightTexture, true); });
    textures.AddLater(kCapLeftTexture, [] { return CapTexture(kCapLeftTexture, false); });
    for (const Piece& p : kPieces) {
        ShapeTexture(textures, p.size, p.radius);
        ShapeTexture(textures, {p.size.x + 2 * kOutlineWidth, p.size.y + 2 * kOutlineWidth},
                     p.radius + kOutlineWidth);
    }
}

Node* BuildGuideHand(engine::TextureRegistry& textures, Node* parent) {
    Node* hand = Centred(parent, "GuideHand", {0, 0});
    // The art hangs from the fingertip, leaning left, a little below the pointed-at centre.
    Node* art = Centred(hand, "Art", {0, 0}, kTipOffset);
    art->SetLocalEulerAngles({0, 0, kLean});
    art->SetLocalScale({kHandScale, kHandScale, 1});
    AddShadow(textures, art);
    AddPieces(textures, art);
    hand->SetActive(false);
    return hand;
}

std::unique_ptr<Node> MakePathSegment() {
    auto root = std::make_unique<Node>("PathSegment");
    root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root->SetPivot({0.5f, 0.5f});
    root->SetSizeDelta({0, 60});
    Paint(root.get(), kBandTexture, kBandTint);
    auto* segment = root->AddComponent<CellPathImage>();
    segment->originalMaterial = std::make_shared<engine::Material>();
    segment->originalMaterial->texture = kBandTexture;
    // A light body with round ends, and over it the chevrons flowing with the band's texture.
    engine::Image* band = root->GetComponent<engine::Image>();
    Node* body = root->AddChild("Body");
    body->StretchToParent();
    body->SetSizeDelta({-2 * kBodyInset - kBodyThickness, kBodyThickness - 60});
    auto follow = [band, body](Node* n, const char* texture) {
        auto* image = Paint(n, texture, kBodyTint.WithAlpha(0));
        auto* f = n->AddComponent<BandChevrons>();
        f->band = band;
        f->image = image;
        f->flows = false;
        f->alpha = kBodyTint.a;
        f->lengthOf = body;
        // Between neighbours only a disc would show in the gap; their outlines say enough.
        f->minLength = kBodyThickness;
    };
    follow(body, kBodyTexture);
    for (bool right : {false, true}) {
        Node* cap = body->AddChild(right ? "CapRight" : "CapLeft");
        cap->SetAnchors({right ? 1.0f : 0.0f, 0}, {right ? 1.0f : 0.0f, 1});
        cap->SetPivot({right ? 0.0f : 1.0f, 0.5f});
        cap->SetSizeDelta({kBodyThickness * 0.5f, 0});
        follow(cap, right ? kCapRightTexture : kCapLeftTexture);
    }
    Node* chevrons = root->AddChild("Chevrons");
    chevrons->StretchToParent();
    chevrons->SetSizeDelta({-2 * kChevronInset, 0});
    auto* image = Paint(chevrons, kChevronTexture, Color::White().WithAlpha(0));
    auto* flow = chevrons->AddComponent<BandChevrons>();
    flow->band = band;
    flow->image = image;
    flow->texture = kChevronTexture;
    flow->alpha = 0.95f;
    flow->minLength = kChevronWidth;
    return root;
}

std::unique_ptr<Node> MakeHintRing() {
    auto root = std::make_unique<Node>("HintRing");
    root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root->SetPivot({0.5f, 0.5f});
    auto* image = Paint(root.get(), kRingTexture, kRingColor);
    image->type = engine::Image::Type::Sliced;
    image->sliceScale = 1;
    root->AddComponent<HintRing>()->image = image;
    return root;
}

}  // namespace game
