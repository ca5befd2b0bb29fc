// GameDriver.cpp: reads cell and control positions from the scene and calls into the board.
#include "app/GameDriver.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "game/Cell.h"
#include "game/Debug/DebugManager.h"
#include "game/GameController.h"
#include "game/LevelManager.h"
#include "game/Online/OnlineController.h"
#include "game/scene/GameScene.h"

namespace app {

engine::Vec2 GameDriver::NodeCenter(const engine::Node* n) {
    engine::Vec3 c[4];
    n->GetWorldCorners(c);
    return {(c[0].x + c[1].x + c[2].x + c[3].x) * 0.25f,
            (c[0].y + c[1].y + c[2].y + c[3].y) * 0.25f};
}

engine::Rect GameDriver::TargetRect(const engine::Node* control) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    auto add = [&](const engine::Node* n) {
        engine::Vec3 c[4];
        n->GetWorldCorners(c);
        for (const engine::Vec3& p : c) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    };
    add(control);
    for (const auto& child : control->children())
        if (child->name == "HitArea") add(child.get());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool GameDriver::ControlRect(const std::string& name, engine::Rect& out, bool& shown,
                             std::string& error) const {
    engine::Vec2 centre;
    if (!ControlCenter(name, centre, shown, error)) return false;
    out = TargetRect(game_->controls.at(name));
    return true;
}

game::GameController* GameDriver::Board() const {
    return game_ ? game_->gameController : nullptr;
}

engine::Vec2 GameDriver::PositionCenter(const game::GameController& gc, int index) {
    if (const game::Cell* c = gc.GetCellByIndex(index)) return NodeCenter(c->node());
    const engine::Vec3 p = gc.SlotPosition(index);
    return {p.x, p.y};
}

bool GameDriver::CellCenter(int index, engine::Vec2& out, std::string& error) const {
    game::GameController* gc = Board();
    if (!gc) {
        error = "there is no board";
        return false;
    }
    if (!gc->HasPosition(index)) {
        error = "no cell " + std::to_string(index) + " (the board has " +
                std::to_string(gc->PlacedCount()) + ")";
        return false;
    }
    // A position away from the window has no view: the tap goes to where its slot is, and hit
    // testing finds what lies there (nothing of the board, outside the window).
    out = PositionCenter(*gc, index);
    return true;
}

bool GameDriver::ControlCenter(const std::string& name, engine::Vec2& out, bool& shown,
                               std::string& error) const {
    if (!game_) {
        error = "there is no game scene";
        return false;
    }
    auto it = game_->controls.find(name);
    if (it == game_->controls.end() || !it->second) {
        error = "this scene has no control '" + name + "'";
        return false;
    }
    shown = it->second->activeInHierarchy();
    out = NodeCenter(it->second);
    return true;
}

bool GameDriver::Debug(const std::string& name, std::string& error) {
    // Reaching into the game between frames: the next frame looks at everything again.
    scene_.RequestRedraw();
    if (name.rfind("nickname ", 0) == 0) {
        game::online::OnlineController* online = game_ ? game_->online : nullptr;
        if (!online) {
            error = "this scene has no rankings";
            return false;
        }
        // As if typed into the nickname panel and confirmed.
        online->TypeNickname(name.substr(9));
        online->ConfirmNickname();
        return true;
    }
    if (!debug_.Get()) {
        // The scene's own developer component when it has one; otherwise one on a root of its
        // own that draws nothing, where its routines live as they would on the buttons' object.
        for (const auto& root : scene_.roots())
            if (auto* found = root->GetComponentInChildren<game::DebugManager>(true)) {
                debug_ = found;
                break;
            }
        if (!debug_.Get()) debug_ = scene_.CreateRoot("Debug")->AddComponent<game::DebugManager>();
    }
    game::DebugManager* dm = debug_.Get();
    if (!dm->gameController && game_) game::WireDebugManager(*game_, dm);
    if (name == "tips") {
        dm->OnTipsButtonClick();
    } else if (name == "expand") {
        dm->OnExpandButtonClick();
    } else if (name == "finish") {
        dm->ShowFinishLayer();
    } else if (name == "boardanim") {
        dm->PlayBoardAnim();
    } else if (name == "leaderboard") {
        dm->TestLeaderBoardScore();
    } else if (name == "stagecleared") {
        dm->ShowStageCleared();
    } else if (name == "clearlocal") {
        dm->ClearLocalData();
    } else {
        error = "unknown developer action";
        return false;
    }
    return true;
}

bool GameDriver::StartDeal(int cols, const std::vector<int>& digits, std::string& error) {
    game::GameController* gc = Board();
    if (!gc) {
        error = "there is no board";
        return false;
    }
    scene_.RequestRedraw();
    // A board dealt by hand is no player's move: the game is not played again from its seed.
    if (game_ && game_->levelManager) game_->levelManager->MarkNotPlayed("deal", cols);
    // The current board goes first, as when a new level is dealt.
    gc->RecycleAllCells();
    deal_ = gc->StartRoutine(gc->InitializeBoard(cols, digits, false));
    return true;
}

bool GameDriver::Dealing() const {
    return deal_ && !deal_.IsDone();
}

}  // namespace app
