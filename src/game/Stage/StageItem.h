// StageItem.h: one node of the stage map: the stage number over a background, and a progress
// fill that shows how far the stage has been reached.
#pragma once

#include "engine/Math.h"
#include "game/Pool/ObjectPoolItem.h"

namespace engine {
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class StageItem : public ObjectPoolItem {
  public:
    // Scene references (the node template sets them).
    engine::Label* stageText = nullptr;
    engine::Node* content = nullptr;  // scaled by the scale-up effect; the map drives the root
    engine::Image* backgroundImage = nullptr;
    engine::Image* progressImage = nullptr;     // a filled image, fill amount 0..1
    engine::Image* topCircleBgImage = nullptr;  // always the progress image's colour
    int stageID = 0;

    int StageID() const { return stageID; }
    // Stores the number and shows it.
    void SetStageID(int id);

    void SetLock(engine::Color color);
    void SetBgColor(engine::Color color);
    void SetProgress(float progress);
    void SetCurrentColor(engine::Color color);
    // Pulses `content`: up to 1.4, down to 0.75, back to 1.
    void PlayScaleUp();

    // A node taken out starts at size 0 and grows as the map moves it.
    void OnTakeFromPool() override;
    void OnReturnedToPool() override {}
    bool WantsUpdate() const override { return false; }
};

}  // namespace game
