// ItemButton.cpp: count badge, count animation and exhausted badge.
#include "game/Widget/ItemButton.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Utils/TweenUtils.h"

namespace game {

namespace {
constexpr float kLeaveExhaustedSeconds = 0.12f;
constexpr float kHideBadgeSeconds = 0.2f;
}  // namespace

void ItemButton::SetItem(int newCount) {
    if (!Decorator) return;
    Decorator->SaveItemCount(newCount);
    RefreshNumberText();
}

bool ItemButton::IsExhausted() const {
    return GetItemCount() <= 0;
}

bool ItemButton::UseItem() {
    if (IsExhausted()) return false;
    SetItem(GetItemCount() - 1);
    return true;
}

void ItemButton::ShowNumberText() {
    if (itemCountTransform) itemCountTransform->SetActive(true);
}

void ItemButton::HideNumberText() {
    if (itemCountTransform) itemCountTransform->SetActive(false);
}

void ItemButton::RefreshNumberText() {
    // A switched-off button picks the change up when it is next enabled.
    if (!Decorator || !node()->activeSelf() || !isActiveAndEnabled()) return;
    // One count at a time, from the number shown: two overlapping counts, each from the number it
    // started at, would write their numbers in turn and run the badge back and forth.
    StopRoutine(countRoutine_);
    countRoutine_ = StartRoutine(UpdateItemCount(Decorator->GetItemCount(), 1.0f, true));
}

void ItemButton::HideExhaustedBadge() {
    if (!IsExhausted() || !itemCountTransform || badgeHidden_) return;
    badgeHidden_ = true;
    if (engine::Scene* s = scene()) s->tweens().KillTarget(itemCountTransform, false);
    engine::DOScale(itemCountTransform, 0.0f, kHideBadgeSeconds);
}

void ItemButton::OnEnable() {
    if (!Decorator) return;
    if (count == Decorator->GetItemCount())
        RefreshAdIcon();
    else
        RefreshNumberText();
}

engine::Routine ItemButton::UpdateItemCount(int target, float /*duration*/, bool anim) {
    // The shown and the stored count may lie further apart than an int holds.
    const int64_t steps = std::abs(static_cast<int64_t>(target) - count);
    if (badgeHidden_ && itemCountTransform) {
        badgeHidden_ = false;
        if (engine::Scene* s = scene()) s->tweens().KillTarget(itemCountTransform, false);
        itemCountTransform->SetLocalScale({1, 1, 1});
    }
    if (steps == 0) co_await engine::Wait::Frame();
    // One step every 0.2 s, whatever the caller asked for.
    const float duration = static_cast<float>(steps) * 0.2f;
    // Counting up from an exhausted badge: the count shows from its first step, on the count's
    // own colour, not through the exhausted face it leaves.
    if (steps > 0 && !IsExhausted() && adIcon && adIcon->color.a > 0) {
        if (engine::Scene* s = scene()) s->tweens().KillTarget(adIcon, false);
        engine::DOFade(adIcon, 0.0f, kLeaveExhaustedSeconds);
        UpdateNumberText(count);
    }
    std::function<void(int)> action;
    if (anim) {
        const float pulse = duration * 0.98f / static_cast<float>(steps > 0 ? steps : 1);
        action = [this, pulse](int v) {
            UpdateNumberText(v);
            DoItemCountScale(pulse);
        };
    } else {
        action = [this](int v) { UpdateNumberText(v); };
    }
    co_await TweenUtils::ChangeNumber(count, target, duration, std::move(action));
    RefreshAdIcon();
}

void ItemButton::UpdateNumberText(int value) {
    count = value;
    if (numberText) numberText->text = std::to_string(value);
}

void ItemButton::DoItemCountScale(float duration) {
    if (!itemCountTransform) return;
    // One tag for every button: a new pulse anywhere stops the one under way.
    if (engine::Scene* s = scene()) s->tweens().Kill(ITEM_COUNT_TWEEN, false);
    auto seq = engine::Seq();
    seq->Append(engine::DOScale(itemCountTransform, 1.2f, duration / 2))
        ->Append(engine::DOScale(itemCountTransform, 1.0f, duration / 2));
    seq->SetId(ITEM_COUNT_TWEEN);
}

void ItemButton::RefreshAdIcon() {
    if (adAddCount <= 0) return;
    if (IsExhausted()) {
        if (numberText) numberText->text = "+" + std::to_string(adAddCount);
        if (adIcon) engine::DOFade(adIcon, 1.0f, 0.5f);
    } else if (adIcon) {
        engine::DOFade(adIcon, 0.0f, 0.5f);
    }
}

}  // namespace game
