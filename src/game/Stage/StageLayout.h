// StageLayout.h: the stage map: a strip of stage nodes joined by paths, centred on the current
// stage, with a window of stages on each side taken from two pools and moved every frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "game/Pool/ObjectPool.h"
#include "game/Stage/StageItem.h"
#include "game/Stage/StagePath.h"
#include "game/Utils/Template.h"

namespace engine {
class Node;
}

namespace game {

class StageLayout : public engine::Behaviour {
  public:
    static StageLayout* Instance();

    // Each step away from the current stage shrinks a node by this factor.
    static constexpr float NODE_SCALE = 0.9f;
    // The drawn size of a node at scale 1; the node template is made at this size.
    static constexpr float kNodeBaseSize = 120;

    // Scene settings.
    engine::Color lockColor = engine::Color(0.3f, 0.3f, 0.3f, 1);
    engine::Color unlockColor = engine::Color(1, 1, 1, 1);
    int sideStageCount = 3;
    Template stageItemTemplate;
    Template stagePathTemplate;
    // Parents of the nodes and paths; positions are local to them, on the x axis only.
    engine::Node* itemContainer = nullptr;
    engine::Node* pathContainer = nullptr;

    int currentStage = 1;
    // The displayed progress: follows currentStage smoothly, from 0 when the map starts.
    float currentStageValue = 0;

    // The views held now, in the order they were taken. They live under the containers and
    // are never destroyed by the map.
    std::vector<StageItem*> items;
    std::vector<StagePath*> pathItems;
    std::unique_ptr<ObjectPool<StageItem>> stageItemPool;
    std::unique_ptr<ObjectPool<StagePath>> stagePathPool;

    int CurrentStage() const { return currentStage; }
    // Logs and stores the stage; the next frame's update moves the map.
    void SetCurrentStage(int stage);
    // The held node of the current stage; null before the first update.
    StageItem* GetCurrentStageItem() const;
    StageItem* FindItem(int stageID) const;
    StagePath* FindPath(int stageID) const;

    // Geometry of stage i around the current stage.
    float NodeScale(int stage) const;
    float NodeSize(int stage) const;
    float NodePosition(int stage) const;
    // Share of the remaining gap closed by one smoothing step: 3% at 60 frames per second.
    static float SmoothFactor(float frameSeconds);

    // The per-frame update: window, paths, then nodes.
    void UpdateLayout();

    void Awake() override;
    void Update() override { UpdateLayout(); }
    bool FollowsScene() const override { return true; }

  private:
    // Where an update left a held node.
    struct Left {
        const engine::Node* node;
        engine::Vec2 position;
        engine::Vec3 scale;
        engine::Vec2 size;
        bool operator==(const Left&) const = default;
    };
    void NoteWhereLeft(std::vector<Left>& out) const;
    void UpdateLayoutNow();
    // The smoothing has reached its fixed point: the last update changed nothing, at this stage
    // and frame step, and the nodes are where it left them. Another would change nothing either.
    bool resting_ = false;
    int restStage_ = 0, restSide_ = 0;
    float restStep_ = 0;
    std::vector<Left> left_, before_;
    void UpdatePathItems(int minStage, int maxStage);
    void UpdateItems(int minStage, int maxStage);
    engine::Color ColorOf(int stage) const;
    float Smooth(float value, float target) const;
    engine::Vec3 Smooth(engine::Vec3 value, engine::Vec3 target) const;
    engine::Node* Container(engine::Node* preferred) const;
};

}  // namespace game
