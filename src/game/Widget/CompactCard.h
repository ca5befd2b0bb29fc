// CompactCard.h: a card that closes up round one of its rows when that row is hidden, so a
// hidden button leaves no hole: the card loses the row's span and keeps its bottom edge, so
// what lies above the row comes down by the span and what lies below stays.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class Node;
}

namespace game {

class CompactCard : public engine::Behaviour {
  public:
    engine::Node* card = nullptr;
    engine::Node* row = nullptr;  // the row that may be hidden
    float span = 0;               // the height the row takes with its spacing
    // Every other child the card lays out, with its full-layout height.
    struct Item {
        engine::Node* node;
        float y;
    };
    std::vector<Item> items;
    float fullHeight = 0;
    float fullY = 0;  // the card's place with every row shown

    void Update() override;
};

}  // namespace game
