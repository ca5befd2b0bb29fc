// StagePath.h: the path between two neighbouring stage nodes; its fill shows the way to the
// next stage being made.
#pragma once

#include "engine/Math.h"
#include "game/Pool/ObjectPoolItem.h"

namespace engine {
class Image;
}

namespace game {

class StagePath : public ObjectPoolItem {
  public:
    // Centre distance between two nodes, as a multiple of their mean size.
    static constexpr float PATH_SCALE = 1.2f;

    // Scene references (the path template sets them).
    engine::Image* bgImage = nullptr;
    engine::Image* fgImage = nullptr;  // a filled image over the background
    int stageID = 0;                   // path k joins node k and node k + 1

    int StageID() const { return stageID; }
    void SetStageID(int id) { stageID = id; }

    void SetBgColor(engine::Color color);
    void SetColor(engine::Color color);
    // The path is full once its node pair's progress reaches 0.7; the node fills after that.
    void SetProgress(float progress);

    void OnTakeFromPool() override {}
    void OnReturnedToPool() override {}
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
