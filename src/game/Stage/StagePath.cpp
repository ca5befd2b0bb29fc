// StagePath.cpp: the stage path view.
#include "game/Stage/StagePath.h"

#include "engine/UI.h"

namespace game {

namespace {
// Colours a path's background and foreground images and fills the foreground over the first part
// of the progress.
constexpr float kPathShare = 0.7f;
}

void StagePath::SetBgColor(engine::Color color) {
    if (bgImage) bgImage->color = color;
}

void StagePath::SetColor(engine::Color color) {
    if (fgImage) fgImage->color = color;
}

void StagePath::SetProgress(float progress) {
    // Progress 0.35 fills half; from 0.7 on it stays full.
    if (fgImage) fgImage->fillAmount = engine::Clamp01(progress / kPathShare);
}

}  // namespace game
