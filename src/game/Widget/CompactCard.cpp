// CompactCard.cpp: the card's height and its items' places from the row's shown flag.
#include "game/Widget/CompactCard.h"

#include "engine/Node.h"

namespace game {

void CompactCard::Update() {
    if (!card || !row) return;
    const bool shown = row->activeSelf();
    const float cut = shown ? 0.0f : span;
    card->SetSizeDelta({card->sizeDelta().x, fullHeight - cut});
    card->SetAnchoredPosition({card->anchoredPosition().x, fullY - cut * 0.5f});
    const float rowY = row->anchoredPosition().y;
    for (const Item& item : items) {
        const float shift = item.y > rowY ? -cut * 0.5f : cut * 0.5f;
        item.node->SetAnchoredPosition({item.node->anchoredPosition().x, item.y + shift});
    }
}

}  // namespace game
