// CellPool.cpp: reuse of hidden cell views.
#include "game/CellPool.h"

#include "engine/Node.h"
#include "game/Cell.h"

namespace game {

engine::Node* CellPool::FindNotUsedObject() const {
    engine::Node* grid = gridParent_;
    // Growing a board with every view in use: no walk over the views.
    if (grid->inactiveChildCount() == 0) return nullptr;
    for (int i = 0; i < grid->childCount(); ++i)
        if (!grid->child(i)->activeSelf()) return grid->child(i);
    return nullptr;
}

engine::Node* CellPool::Create() {
    engine::Node* grid = gridParent_;
    if (!grid) return nullptr;
    if (engine::Node* view = FindNotUsedObject()) {
        view->SetActive(true);
        if (auto* cell = view->GetComponent<Cell>()) cell->Reset();
        return view;
    }
    if (!cellTemplate_) return nullptr;
    return Instantiate(cellTemplate_, grid);
}

}  // namespace game
