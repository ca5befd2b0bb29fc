// GameScene.h: the game's scene as built: pointers to its main nodes and components, and the
// named controls for automation; BuildGameScene (BuildGameScene.cpp) builds and wires it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "game/GameController.h"

namespace engine {
class CanvasGroup;
class Label;
class Node;
class Scene;
}  // namespace engine

namespace game {

class CellPathController;
class DebugManager;
class Game;
class GameKeeper;
class MoveHistory;
class GuideController;
class ItemController;
class LeaderboardClient;
class LevelManager;
class SGridLayoutGroup;
class ScoreController;
class SettingPanel;
class ScreenFit;
class SoundManager;
class StageLayout;
class SwitchButton;
namespace online {
class OnlineController;
}
class UIManager;
class VibrateManager;

// The scene's parts as the builders made and wired them: who owns what is read here, and the
// program and tests reach the components through these pointers.
struct GameScene {
    engine::Scene* scene = nullptr;
    // The scene's game: its state and its record store, handed to the components that use them.
    Game* game = nullptr;
    // The canvas (local origin at its centre): the coordinate root of the game's placement
    // arithmetic (GameController::canvas). Every part of the scene is a child of it.
    engine::Node* root = nullptr;
    // Fits the layout to the screen's shape; the builders list the nodes at the top in it.
    ScreenFit* screenFit = nullptr;
    engine::Node* background = nullptr;

    // ------------------------------------------------------------ board
    // The board view: GameController, its group opacity and the "CircleToSqaure" animator.
    engine::Node* board = nullptr;
    engine::CanvasGroup* boardGroup = nullptr;
    GameController* gameController = nullptr;
    engine::Node* boardWindow = nullptr;  // clips the content
    engine::Node* content = nullptr;      // scrolls inside the window
    engine::Node* grid = nullptr;         // parent of the cell views
    SGridLayoutGroup* gridLayout = nullptr;
    Template cellTemplate;
    Template particleTemplate;

    // ------------------------------------------------------------ layers, in drawing order
    engine::Node* hudLayer = nullptr;       // score block, stage strip, item bar (BuildHud)
    engine::Node* particleLayer = nullptr;  // removal bursts
    engine::Node* guideLayer = nullptr;     // guide text and hand
    engine::Node* panelLayer = nullptr;     // panels and end screens (BuildHud)

    // ------------------------------------------------------------ guidance and devices
    GuideController* guideController = nullptr;
    engine::Node* guideHand = nullptr;
    engine::Label* guideText = nullptr;
    CellPathController* cellPathController = nullptr;
    engine::Node* pathContainer = nullptr;
    Template pathTemplate;  // one segment of the hint band
    SoundManager* soundManager = nullptr;
    VibrateManager* vibrateManager = nullptr;

    // ------------------------------------------------------------ filled by BuildHud
    engine::Node* scoreContainer = nullptr;  // the board window sits below it
    engine::Node* tipsButton = nullptr;      // where the guide hand points for the hint
    engine::Node* expandButton = nullptr;    // ... and for the expansion
    ScoreController* scoreController = nullptr;
    LevelManager* levelManager = nullptr;
    ItemController* itemController = nullptr;
    StageLayout* stageLayout = nullptr;
    LeaderboardClient* leaderboardClient = nullptr;
    DebugManager* debugManager = nullptr;
    GameKeeper* gameKeeper = nullptr;    // keeps the game in progress (a switch)
    MoveHistory* moveHistory = nullptr;  // the undo (a switch)
    engine::Node* undoButton = nullptr;  // shown while undo is allowed

    // ------------------------------------------------------------ filled by BuildSettings
    UIManager* uiManager = nullptr;
    SettingPanel* settingPanel = nullptr;

    // The rankings' controls in the settings panel (BuildSettings); BuildOnline wires them.
    struct SettingsOnline {
        SwitchButton* ranking = nullptr;
        engine::Node* daily = nullptr;
        engine::Node* ranks = nullptr;
        engine::Node* account = nullptr;
        engine::Label* accountName = nullptr;
        engine::Node* rename = nullptr;
        engine::Node* remove = nullptr;
    } settingsOnline;
    // The rankings and the daily board (BuildOnline).
    online::OnlineController* online = nullptr;

    // The panels' roots: a panel is up while its root is shown (BuildHud, BuildSettings).
    struct Panels {
        engine::Node* privacy = nullptr;
        engine::Node* settings = nullptr;
        engine::Node* finish = nullptr;
        engine::Node* stageCleared = nullptr;
    } panels;

    // Named controls for automation ("agree", "tips", "hammer", ...), registered by builders.
    std::map<std::string, engine::Node*> controls;
};

struct GameSceneOptions {
    // Off for tests of the board alone: no HUD, no flow components.
    bool hud = true;
    // The player asked the system for less motion: short fades in place of flights, spins,
    // shakes and the opening's orbit, over the same times, so the game plays as it does.
    bool reducedMotion = false;
    // Off: the scene without the rankings' and the daily board's parts, to compare what the game
    // shows with both of their switches off against it.
    bool online = true;
};

// Builds the scene under scene.canvas(). The tree is built detached and attached at the end, so
// every component wakes only after all references are wired.
std::unique_ptr<GameScene> BuildGameScene(engine::Scene& scene, GameSceneOptions options = {});

// Gives a developer component what its actions reach in this scene.
void WireDebugManager(const GameScene& gs, DebugManager* debug);

}  // namespace game
