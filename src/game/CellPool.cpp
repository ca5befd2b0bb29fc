// CellPool.cpp: reuse of hidden cell views.
#include "game/CellPool.h"

#include "engine/Node.h"
#include "game/Cell.h"
#include "game/GameController.h"
#include "game/Utils/Template.h"

namespace game {

engine::Node* CellPool::FindNotUsedObject() const {
    engine::Node* grid = _controller->gridParent;
    for (int i = 0; i < grid->childCount(); ++i)
        if (!grid->child(i)->activeSelf()) return grid->child(i);
    return nullptr;
}

engine::Node* CellPool::Create() {
    engine::Node* grid = _controller->gridParent;
    if (!grid) return nullptr;
    if (engine::Node* view = FindNotUsedObject()) {
        view->SetActive(true);
        if (auto* cell = view->GetComponent<Cell>()) cell->Reset();
        return view;
    }
    if (!_controller->cellTemplate) return nullptr;
    return Instantiate(_controller->cellTemplate, grid);
}

}  // namespace game
