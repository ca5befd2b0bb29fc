// CompactCard.cpp: the card's height and its items' places from the rows' shown flags.
#include "game/Widget/CompactCard.h"

#include "engine/Node.h"

namespace game {

void CompactCard::Update() {
    if (!card || rows.empty()) return;
    if (rowY_.size() != rows.size()) {
        rowY_.clear();
        for (const Row& r : rows)
            rowY_.push_back(r.node->anchoredPosition().y);
    }
    float cut = 0;
    for (const Row& r : rows)
        if (!r.node->activeSelf()) cut += r.span;
    card->SetSizeDelta({card->sizeDelta().x, fullHeight - cut});
    card->SetAnchoredPosition({card->anchoredPosition().x, fullY - cut * 0.5f});
    // In the card's space: down by the spans of the hidden rows below, up by half the cut as
    // the card's centre comes down.
    auto place = [&](engine::Node* n, float y) {
        float below = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].node->activeSelf() && rowY_[i] < y) below += rows[i].span;
        n->SetAnchoredPosition({n->anchoredPosition().x, y - below + cut * 0.5f});
    };
    for (const Item& item : items)
        place(item.node, item.y);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].node->activeSelf()) place(rows[i].node, rowY_[i]);
}

}  // namespace game
