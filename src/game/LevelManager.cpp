// LevelManager.cpp: launch, consent, levels and game over.
#include "game/LevelManager.h"

#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/ItemController.h"
#include "game/Rules/Rules.h"
#include "game/ScoreController.h"
#include "game/Sound/SoundManager.h"
#include "game/Stage/StageLayout.h"
#include "game/UI/GameFinishLayer.h"
#include "game/UI/PrivacyPanel.h"
#include "game/Widget/ItemButton.h"

namespace game {

namespace {
// Gives null for a null node or one without a CanvasGroup. FadeGroup accepts that null, so a scene
// part that is not set is simply skipped.
engine::CanvasGroup* GroupOf(engine::Node* n) {
    return n ? n->GetComponent<engine::CanvasGroup>() : nullptr;
}

void FadeGroup(engine::CanvasGroup* g, float alpha, float duration) {
    if (g) engine::DOFade(g, alpha, duration);
}

void SetShown(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

LevelManager* LevelManager::Instance() {
    return CurrentInstance<LevelManager>();
}

GameData* LevelManager::Record() const {
    // localData is used without a null check, unlike most references here, so it must be set
    // before Start runs.
    return localData->GetGameData();
}

void LevelManager::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
    // These two stay active at alpha 0 so that ShowNormalUI can fade them in; the nodes below are
    // switched off instead and later appear at once.
    if (auto* g = GroupOf(scoreContainer)) g->alpha = 0;
    if (auto* g = GroupOf(stageTitle)) g->alpha = 0;
    SetShown(topStage, false);
    SetShown(tipsButton, false);
    SetShown(expandButton, false);
    SetShown(hammerButton, false);
}

// Without consent the flow stops at the panel, and the game begins only when StartGame is called
// from elsewhere.
void LevelManager::Start() {
    if (Record()->privacyPass)
        StartGame();
    else if (privacyPanel)
        privacyPanel->Show();
}

void LevelManager::StartGame() {
    StartRoutine(_StartGame());
}

void LevelManager::StartNormalLevel(bool playShowAnim) {
    StartRoutine(_StartNormalLevel(playShowAnim));
}

engine::Routine LevelManager::_StartGame() {
    if (Record()->guideFinish) {
        // An unset callback counts as no kept game. A player who has not finished the tutorial
        // never gets this far, so a kept board is not asked for then.
        std::optional<KeptBoard> kept = takeKeptBoard ? takeKeptBoard() : std::nullopt;
        if (kept)
            co_await ResumeLevel(std::move(*kept));
        else
            co_await _StartNormalLevel(true);
        // Reached only after the board routine has ended, so the buttons do not appear during the
        // opening. The tutorial makes the same call at the end of its own script.
        ShowNormalUI();
    } else {
        co_await StartGuideLevel();
    }
}

// StartGuideLevel and its script live in LevelManagerTutorial.cpp.

engine::Routine LevelManager::_StartNormalLevel(bool playShowAnim) {
    co_await OpenLevel(playShowAnim, ShapeOfStage(CurrentStage()));
    co_await DealStage(CurrentStage() == 1);
}

int LevelManager::CurrentStage() const {
    // The stage layout's number wins over the score's; with neither present the stage is 1.
    return stageLayout ? stageLayout->CurrentStage() : scoreController ? scoreController->stage : 1;
}

std::pair<int, int> LevelManager::ShapeOfStage(int stage) {
    const rules::StageShape shape = rules::ShapeOfStage(stage);
    return {shape.cols, shape.digits};
}

engine::Routine LevelManager::OpenLevel(bool playShowAnim, std::pair<int, int> shape) {
    ShowGameUI();
    // Started without waiting, so the board returns to full scale and alpha while the opening
    // plays. This undoes the shrink and fade that PlayGameOver leaves behind.
    StartRoutine(ShowBoard());
    // The tutorial's last step passes false, so its first normal board is dealt with no opening.
    if (playShowAnim && gameController) {
        // The opening lands where this board will be.
        gameController->ExpectBoard(shape.first, shape.second);
        co_await gameController->PlayCircleToRectAnim();
    }
}

engine::Routine LevelManager::ResumeLevel(KeptBoard kept) {
    GameController* board = gameController;
    ScoreController* scoring = scoreController;
    const auto shape = kept.board.size() == 0
                           ? ShapeOfStage(kept.stage)
                           : std::pair{kept.board.cols, static_cast<int>(kept.board.size())};
    co_await OpenLevel(true, shape);
    if (scoring) scoring->Resume(kept.stage, kept.score);
    // Its moves before the launch are gone: this game cannot be played again from a seed.
    game_.Begin(0);
    game_.Mark("resumed", 1);
    // Kept just after a cleared board: the stage it had reached is dealt afresh.
    if (kept.board.size() == 0) {
        co_await DealStage(false);
        co_return;
    }
    if (kept.stage == 1 && scoring) scoring->HideMultiplier();
    // The hint and hammer counts are the record's; only the expansions belong to the board.
    if (ItemController* items = itemController) {
        items->OnNormalLevel();
        if (items->expandButton) items->expandButton->SetItem(kept.expandLeft);
    }
    if (!board) co_return;
    co_await board->ResumeBoard(std::move(kept.board));
    // The board is checked as after a move: one kept with no pair and no expansion left ends
    // the game here, and one kept at a knock's start loses the rows the knock emptied.
    board->TriggerCheckGameState();
}

engine::Routine LevelManager::DealStage(bool newGame) {
    GameController* board = gameController;
    ScoreController* scoring = scoreController;
    const int stage = CurrentStage();
    if (stage == 1 && scoring) scoring->HideMultiplier();
    if (newGame) {
        // 31 bits, so that every client's JSON carries the seed exactly.
        const uint32_t seed = nextSeed_ ? *std::exchange(nextSeed_, std::nullopt)
                                        : engine::Svc().random->NextU32() & 0x7FFFFFFFu;
        game_.Begin(seed);
    }
    // The board of this stage of the run, adjustment included, from the run's own stream.
    rules::Deal deal = rules::DealStage(game_.Seed(), stage);

    // The tutorial counts as finished from the first normal board on.
    Record()->SetGuideFinish(true);
    if (scoring) scoring->UpdateNumberText(scoring->score);
    if (ItemController* items = itemController) {
        items->OnNormalLevel();
        // Counts are dealt afresh at every level; leftovers do not carry over.
        if (items->expandButton) items->expandButton->SetItem(rules::kExpandPerLevel);
        if (items->hammerButton) items->hammerButton->SetItem(rules::kHammerPerLevel);
        if (items->tipsButton) items->tipsButton->SetItem(rules::kTipsPerLevel);
    }
    // The board is empty when a level deals: the digits already carry the adjustment.
    if (board) co_await board->InitializeBoard(deal.cols, std::move(deal.digits), false);
}

nlohmann::json LevelManager::MovesJson() const {
    const ScoreController* scoring = scoreController;
    return game_.ToJson(scoring ? scoring->score : 0, scoring ? scoring->stage : 1);
}

bool LevelManager::StartGameFromSeed(uint32_t seed) {
    GameController* board = gameController;
    if (!game_.Open() || !board) {
        nextSeed_ = seed;
        return true;
    }
    if (!stateManager || !stateManager->InState(GameState::GAMING) || board->ExpansionPending() ||
        board->TotalCells() == 0)
        return false;
    nextSeed_ = seed;
    board->RestartGame();
    return true;
}

void LevelManager::MarkNotPlayed(const std::string& kind, nlohmann::json what) {
    game_.Mark(kind, std::move(what));
}

engine::Routine LevelManager::ShowBoard() {
    GameController* board = gameController;
    if (!board) co_return;
    engine::Node* view = board->node();
    auto seq = engine::Seq();
    // The fade joins the scaling, so both run over the same 0.2 seconds; a board without a
    // CanvasGroup is only scaled.
    seq->Append(engine::DOScale(view, 1.0f, 0.2f));
    if (auto* g = view->GetComponent<engine::CanvasGroup>())
        seq->Join(engine::DOFade(g, 1.0f, 0.2f));
    co_await seq;
}

void LevelManager::OnGameOver(bool newBest) {
    StartRoutine(PlayGameOver(newBest));
}

engine::Routine LevelManager::PlayGameOver(bool newBest) {
    GameController* board = gameController;
    HideGameUI();
    if (soundManager) soundManager->PlaySound(SoundClip::GameOver);
    if (board) {
        engine::Node* view = board->node();
        // The slow shrink to 0.8 is waited for, one second long. The quick shrink to 0.3 and the
        // fade after it are only started, and run on during the short wait below.
        co_await engine::DOScale(view, 0.8f, 1.0f);
        engine::DOScale(view, 0.3f, 0.2f);
        if (auto* g = view->GetComponent<engine::CanvasGroup>()) engine::DOFade(g, 0.0f, 0.2f);
    }
    co_await engine::Wait::Seconds(0.1f);
    if (board) board->RecycleAllCells();
    ScoreController* scoring = scoreController;
    // Without a finish layer or a score controller no final screen is shown, but the board has
    // been emptied by then all the same.
    if (finishLayer && scoring) finishLayer->Show(scoring->score, scoring->stage, newBest);
    // Reset only after the screen has taken the final numbers.
    if (scoring) scoring->ResetStage();
}

void LevelManager::ShowNormalUI() {
    FadeGroup(GroupOf(scoreContainer), 1.0f, 1.0f);
    FadeGroup(GroupOf(stageTitle), 1.0f, 1.0f);
    SetShown(topStage, true);
    SetShown(expandButton, true);
    SetShown(tipsButton, true);
    SetShown(hammerButton, true);
}

void LevelManager::HideGameUI() {
    // Only alpha changes, so the nodes stay active. OpenLevel brings these three groups back
    // through ShowGameUI; they are set separately from the nodes ShowNormalUI handles.
    FadeGroup(topStageGroup, 0.0f, 1.0f);
    FadeGroup(topScoreGroup, 0.0f, 1.0f);
    FadeGroup(itemGroup, 0.0f, 1.0f);
}

void LevelManager::ShowGameUI() {
    FadeGroup(topStageGroup, 1.0f, 1.0f);
    FadeGroup(topScoreGroup, 1.0f, 1.0f);
    FadeGroup(itemGroup, 1.0f, 1.0f);
}

}  // namespace game
