// ItemButton.h: one item on the item bar: its count badge, the animated count and the
// exhausted badge.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "game/Widget/ItemButtonDecorator.h"

namespace engine {
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class ItemButton : public engine::Behaviour {
  public:
    static constexpr const char* ITEM_COUNT_TWEEN = "item_count_tween";

    engine::Node* itemCountTransform = nullptr;  // the count badge
    engine::Label* numberText = nullptr;
    engine::Image* adIcon = nullptr;
    int adAddCount = 3;
    // Set by ItemController when it is created.
    std::unique_ptr<ItemButtonDecorator> Decorator;
    // What the label shows; trails the stored count while a count animation runs.
    int count = 0;

    void SetItem(int newCount);
    bool IsExhausted() const;
    bool UseItem();
    int GetItemCount() const { return Decorator ? Decorator->GetItemCount() : 0; }
    void ShowNumberText();
    void HideNumberText();
    void RefreshNumberText();
    // An exhausted badge shrinks away; the next count brings the badge back.
    void HideExhaustedBadge();
    engine::Routine UpdateItemCount(int count, float duration = 1.0f, bool anim = false);

    void OnEnable() override;
    bool WantsUpdate() const override { return false; }

  private:
    void UpdateNumberText(int value);
    void DoItemCountScale(float duration);
    void RefreshAdIcon();
    engine::RoutineHandle countRoutine_;
    bool badgeHidden_ = false;
};

}  // namespace game
