// LevelManager.h: the run of the game from launch to game over: consent gate, tutorial or
// normal level, dealing every board, and the game-over sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "game/Keep/KeptBoard.h"
#include "game/Rules/GameRecord.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace game {

class GameController;
class GameData;
class GameFinishLayer;
class GameLocalDataManager;
class GameStateManager;
class GuideController;
class ItemController;
class PrivacyPanel;
class ScoreController;
class SoundManager;
class StageLayout;

class LevelManager : public engine::Behaviour {
  public:
    bool WantsUpdate() const override { return false; }
    // The manager of the current scene, registered when it is created (the last one wins).
    static LevelManager* Instance();

    // Scene references.
    PrivacyPanel* privacyPanel = nullptr;
    GameController* gameController = nullptr;
    GuideController* guideController = nullptr;
    engine::Node* scoreContainer = nullptr;  // carries a CanvasGroup
    engine::Node* stageTitle = nullptr;      // carries a CanvasGroup
    engine::Node* topStage = nullptr;
    engine::Node* tipsButton = nullptr;
    engine::Node* expandButton = nullptr;
    engine::Node* hammerButton = nullptr;
    GameFinishLayer* finishLayer = nullptr;
    engine::CanvasGroup* topStageGroup = nullptr;
    engine::CanvasGroup* topScoreGroup = nullptr;
    engine::CanvasGroup* itemGroup = nullptr;
    // The rest of what the flow drives, set by the scene builder.
    ScoreController* scoreController = nullptr;
    ItemController* itemController = nullptr;
    StageLayout* stageLayout = nullptr;
    SoundManager* soundManager = nullptr;
    GameStateManager* stateManager = nullptr;
    GameLocalDataManager* localData = nullptr;
    // The game kept from the last launch, if any (GameKeeper::TakeKeptBoard); asked once, when
    // the first normal level of a launch starts.
    std::function<std::optional<KeptBoard>()> takeKeptBoard;
    // Asked as each new normal game begins (not a next stage): a game set aside to go on with,
    // then the seed the new game is dealt from (a ranked run's or the daily board's). Unset, or
    // answering none, the game is dealt as it always was.
    std::function<std::optional<KeptBoard>()> takeParkedGame;
    std::function<std::optional<uint32_t>()> takeGameSeed;
    // Told once a game set aside has been resumed.
    std::function<void()> parkedResumed;

    void StartGame();
    void StartNormalLevel(bool playShowAnim = true);
    // The routine itself, for callers that wait for it; the underscore is the name those callers
    // have always used, kept (StartNormalLevel starts it on the manager).
    engine::Routine _StartNormalLevel(bool playShowAnim = true);
    engine::Routine StartGuideLevel();
    void OnGameOver(bool newBest = false);
    engine::Routine PlayGameOver(bool newBest);

    // The game in play as the rules took it: its seed and its moves, for a replay elsewhere.
    const rules::GameRecord& CurrentGame() const { return game_; }
    rules::GameRecord& CurrentGame() { return game_; }
    uint32_t RunSeed() const { return game_.Seed(); }
    // {"seed","rules","moves","score","stage","over","takenBack"} of the game in play.
    nlohmann::json MovesJson() const;
    // A new normal game dealt from `seed`: a game in play is given up (as a restart does);
    // otherwise the next new game takes the seed. False when a board is busy (an expansion, a
    // restart, a stage changing) and nothing changed.
    bool StartGameFromSeed(uint32_t seed);
    // Something that is no player's move touched the game in play (a developer action, a board
    // dealt by hand): the game can no longer be replayed.
    void MarkNotPlayed(const std::string& kind, nlohmann::json what);

    void ShowNormalUI();
    void HideGameUI();
    void ShowGameUI();

    void Awake() override;
    void Start() override;

  private:
    engine::Routine _StartGame();
    // A kept game, resumed at its stage and score with the board's opening animation.
    engine::Routine ResumeLevel(KeptBoard kept);
    // The normal level's first steps, before its board is dealt.
    // The opening lands where a board of that shape (columns, positions) will be.
    engine::Routine OpenLevel(bool playShowAnim, std::pair<int, int> shape);
    int CurrentStage() const;
    static std::pair<int, int> ShapeOfStage(int stage);
    // Deals the current stage's board with the counts of a new level; a new game at stage 1
    // takes a seed of its own first.
    engine::Routine DealStage(bool newGame);
    engine::Routine ShowBoard();
    // The user record (consent, tutorial done).
    GameData* Record() const;

    // The tutorial's script and its waits (LevelManagerTutorial.cpp).
    engine::Routine StartGuide();
    engine::Routine WaitForCellPairEliminated(int cell1Index, int cell2Index);
    engine::Routine WaitForNoEliminate();
    engine::Routine waitForExpandButtonClick();
    engine::Routine WaitForAllClear();

    rules::GameRecord game_;
    std::optional<uint32_t> nextSeed_;
};

}  // namespace game
