// CompactCard.h: a card that closes up round those of its rows that are hidden, so a hidden
// button leaves no hole: the card loses each hidden row's span and keeps its bottom edge, so
// what lies above a hidden row comes down by its span and what lies below stays.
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
    // The rows that may be hidden, each with the height it takes with its spacing.
    struct Row {
        engine::Node* node;
        float span;
    };
    std::vector<Row> rows;
    // Every other child the card lays out, with its full-layout height.
    struct Item {
        engine::Node* node;
        float y;
    };
    std::vector<Item> items;
    float fullHeight = 0;
    float fullY = 0;  // the card's place with every row shown

    void Update() override;

  private:
    // The full-layout heights of the rows, taken the first time.
    std::vector<float> rowY_;
};

}  // namespace game
