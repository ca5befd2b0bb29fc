// StageItem.cpp: the stage node view.
#include "game/Stage/StageItem.h"

#include <string>

#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace game {

namespace {
// Shows one stage as a number, colours and a fill amount, all handed in from outside; missing
// images or labels are skipped. The pulse scales the content node while the map scales the root,
// so the two can run together without overwriting each other.
constexpr float kPulseUpScale = 1.4f;
constexpr float kPulseUpSeconds = 0.3f;
constexpr float kPulseDownScale = 0.75f;
constexpr float kPulseDownSeconds = 0.2f;
constexpr float kPulseRestSeconds = 0.15f;
}  // namespace

void StageItem::SetStageID(int id) {
    stageID = id;
    if (stageText) stageText->text = std::to_string(id);
}

void StageItem::SetLock(engine::Color color) {
    SetBgColor(color);
}

void StageItem::SetBgColor(engine::Color color) {
    if (backgroundImage) backgroundImage->color = color;
}

void StageItem::SetProgress(float progress) {
    if (progressImage) progressImage->fillAmount = progress;
}

void StageItem::SetCurrentColor(engine::Color color) {
    if (progressImage) progressImage->color = color;
    if (topCircleBgImage) topCircleBgImage->color = color;
}

void StageItem::PlayScaleUp() {
    if (!content) return;
    auto seq = engine::Seq();
    // Appended steps run one after another, 0.65 seconds in all, and the last returns to exactly
    // 1.
    seq->Append(engine::DOScale(content, kPulseUpScale, kPulseUpSeconds));
    seq->Append(engine::DOScale(content, kPulseDownScale, kPulseDownSeconds));
    seq->Append(engine::DOScale(content, 1.0f, kPulseRestSeconds));
}

void StageItem::OnTakeFromPool() {
    node()->SetLocalScale({0, 0, 0});
}

}  // namespace game
