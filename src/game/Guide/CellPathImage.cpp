// CellPathImage.cpp: placing, growing, scrolling and fading one segment of a hint band.
#include "game/Guide/CellPathImage.h"

#include <cmath>
#include <numbers>

#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace game {

namespace {
constexpr float kThickness = 0.6f;  // of a cell's height
constexpr float kFadeDuration = 0.5f;
constexpr double kZeroLength = 1e-15;
}  // namespace

void CellPathImage::Initialize() {
    rectTransform = node();
    image = node()->GetComponent<engine::Image>();
    // Each segment scrolls its own copy, so bands never drag each other's texture.
    material = originalMaterial ? std::make_shared<engine::Material>(*originalMaterial)
                                : std::make_shared<engine::Material>();
    if (image) image->material = material;
}

engine::Routine CellPathImage::ShowCreation(engine::Vec3 start, engine::Vec3 end, float time,
                                            float cellSize) {
    if (const engine::Node* parent = node()->parent()) {
        start = parent->InverseTransformPoint(start);
        end = parent->InverseTransformPoint(end);
    }
    Initialize();
    node()->SetSizeWithCurrentAnchors(1, cellSize * kThickness);
    // Placed at zero length at once: the tween's first step comes only with the next frame.
    SetTransform(start, start);
    engine::Weak<CellPathImage> self(this);
    auto grow = engine::Virtual(0.0f, 1.0f, time, [self, start, end](float t) {
        if (CellPathImage* p = self.Get()) p->SetTransform(start, start + (end - start) * t);
    });
    grow->SetTarget(node());
    co_await grow;
}

void CellPathImage::SetTransform(engine::Vec3 start, engine::Vec3 end) {
    engine::Node* rt = rectTransform ? rectTransform : node();
    rt->SetLocalPosition((start + end) * 0.5f);
    const engine::Vec3 d = end - start;
    const double length = std::hypot(static_cast<double>(d.x), static_cast<double>(d.y));
    float angle = 0;
    if (length >= kZeroLength) {
        // The unsigned angle from +x, made negative below the axis.
        angle = static_cast<float>(std::acos(std::clamp(d.x / length, -1.0, 1.0)) * 180.0 /
                                   std::numbers::pi);
        if (d.y < 0) angle = -angle;
    }
    rt->SetLocalEulerAngles({0, 0, angle});
    rt->SetSizeWithCurrentAnchors(0, d.Length());
    if (!material) return;
    material->SetTextureOffset(MainTex, {textureOffset, 0});
    const engine::Vec2 size = rt->size();
    float aspect = 1;
    if (const engine::Scene* s = scene(); s && image) {
        const std::string& name = material->texture.empty() ? image->sprite : material->texture;
        if (const engine::Texture* tex = s->textures().Get(name.empty() ? "white" : name))
            aspect = static_cast<float>(tex->width) / static_cast<float>(tex->height);
    }
    const float repeats = size.y > 0 ? size.x / size.y / aspect : 0;
    material->SetTextureScale(MainTex, {repeats, 1});
}

void CellPathImage::Update() {
    textureOffset -= kFlowSpeed * engine::GetTime().deltaTime;
    // -1 and 0 show the same pattern (one width is one repeat), so restarting keeps the value
    // bounded without a visible jump.
    if (textureOffset <= -1) textureOffset = 0;
    if (material) material->SetTextureOffset(MainTex, {textureOffset, 0});
}

void CellPathImage::Hide() {
    engine::Image* img = image ? image : node()->GetComponent<engine::Image>();
    if (!img) {
        node()->Destroy();
        return;
    }
    engine::Weak<engine::Node> target(node());
    engine::DOFade(img, 0.0f, kFadeDuration)->OnComplete([target] {
        if (engine::Node* n = target.Get()) n->Destroy();
    });
}

}  // namespace game
