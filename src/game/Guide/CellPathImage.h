// CellPathImage.h: one straight segment of a hint band: an image stretched and turned between
// two points that grows from its start when shown and whose texture flows along it.
#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Image;
class Node;
struct Material;
}  // namespace engine

namespace game {

class CellPathImage : public engine::Behaviour {
  public:
    // The texture property the band's material scrolls.
    static constexpr const char* MainTex = "_MainTex";
    // Texture widths per second that the pattern moves from start to end.
    static constexpr float kFlowSpeed = 3.0f;

    std::shared_ptr<engine::Material> originalMaterial;  // set by the scene
    std::shared_ptr<engine::Material> material;          // this segment's copy, made when shown
    float textureOffset = 0;                             // in texture widths
    engine::Node* rectTransform = nullptr;
    engine::Image* image = nullptr;

    // Grows the segment from start to end (canvas positions) over time seconds, as thick as
    // 0.6 of cellSize.
    engine::Routine ShowCreation(engine::Vec3 start, engine::Vec3 end, float time = 0.5f,
                                 float cellSize = 100.0f);
    // Fades the segment out, then destroys it.
    void Hide();

    void Update() override;

  private:
    void Initialize();
    // Both points in the parent's space.
    void SetTransform(engine::Vec3 start, engine::Vec3 end);
};

}  // namespace game
