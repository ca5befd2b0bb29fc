// GuideScene.cpp: the pointing hand built from rounded shapes over a soft shadow, and the band
// segment whose chevron stripes flow from the first hinted cell to the second.
#include "game/scene/GuideScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Node.h"
#include "engine/Textures.h"
#include "engine/UI.h"
#include "game/Guide/CellPathImage.h"
#include "game/scene/SceneKit.h"

namespace game {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using kit::Centred;
using kit::Paint;

constexpr const char* kBandTexture = "guide_band";
// About one texture pixel per screen pixel on a full-size canvas, so the turned band stays smooth.
constexpr int kBandWidth = 128;
constexpr int kBandHeight = 64;

// The hand is a white glove with a dark outline, readable on the board and on the buttons.
constexpr Color kGlove = Color::Hex(0xFFFFFF);
constexpr Color kOutline = Color::Hex(0x0B0F1A);
constexpr Color kShadow = Color(0, 0, 0, 0.35f);
constexpr float kOutlineWidth = 5;
constexpr Vec2 kShadowOffset{9, -11};
// The finger leans left like a pointer; its tip sits just below the target's centre so the
// digit it points at stays readable.
constexpr float kLean = 22;
constexpr Vec2 kTipOffset{8, -26};
constexpr float kHandScale = 0.8f;
// Warm light stripes, a little see-through so the digits under the band still show.
constexpr Color kBandTint = Color(1.0f, 0.95f, 0.78f, 0.9f);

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

std::string ShapeTexture(engine::TextureRegistry& textures, Vec2 size, float radius) {
    const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    const int r = static_cast<int>(std::lround(radius));
    std::string name =
        "guide_shape_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(r);
    if (!textures.Get(name)) textures.Add(engine::TextureRegistry::RoundedRect(name, w, h, r));
    return name;
}

void AddPiece(engine::TextureRegistry& textures, Node* parent, const Piece& p, float grow,
              Color color) {
    const Vec2 size{p.size.x + 2 * grow, p.size.y + 2 * grow};
    Node* n = Centred(parent, p.name, size, p.centre);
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

// Coverage of a right-pointing chevron at pixel centre (x, y), with one pixel of soft edge.
float Chevron(float x, float y) {
    constexpr float kTip = kBandWidth * 0.72f, kSlope = 0.95f, kThickness = kBandWidth * 0.17f;
    const float cy = kBandHeight * 0.5f;
    const float spine = kTip - kSlope * std::fabs(y - cy);
    const float d = std::fabs(x - (spine - kThickness * 0.5f)) - kThickness * 0.5f;
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

engine::Texture BandTexture() {
    engine::Texture t;
    t.name = kBandTexture;
    t.width = kBandWidth;
    t.height = kBandHeight;
    t.repeat = true;
    t.rgba.resize(static_cast<size_t>(kBandWidth * kBandHeight));
    for (int y = 0; y < kBandHeight; ++y) {
        // A faint body that softens toward the band's long edges.
        const float fromEdge =
            std::min(static_cast<float>(y) + 0.5f, static_cast<float>(kBandHeight - y) - 0.5f);
        const float body = 0.3f * std::clamp(fromEdge / (kBandHeight / 8.0f), 0.0f, 1.0f);
        for (int x = 0; x < kBandWidth; ++x) {
            const float c = Chevron(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            const float alpha = std::max(body, 0.85f * c);
            const auto a = static_cast<uint32_t>(std::lround(alpha * 255.0f));
            t.rgba[static_cast<size_t>(y * kBandWidth + x)] = 0x00FFFFFFu | (a << 24);
        }
    }
    return t;
}

}  // namespace

void RegisterGuideTextures(engine::TextureRegistry& textures) {
    if (!textures.Get(kBandTexture)) textures.Add(BandTexture());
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
    return root;
}

}  // namespace game
