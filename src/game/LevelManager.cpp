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
#include "game/ItemController.h"
#include "game/ScoreController.h"
#include "game/Sound/SoundManager.h"
#include "game/Stage/StageLayout.h"
#include "game/UI/GameFinishLayer.h"
#include "game/UI/PrivacyPanel.h"
#include "game/Widget/ItemButton.h"

namespace game {

namespace {
// Board sizes: a small board on the first two stages, a wide one with the adjustment after.
constexpr int kSmallBoardDigits = 35;
constexpr int kSmallBoardCols = 6;
constexpr int kLargeBoardDigits = 70;
constexpr int kLargeBoardCols = 9;
constexpr int kLastSmallStage = 2;
// Item counts dealt at every normal level.
constexpr int kExpandPerLevel = 5;
constexpr int kHammerPerLevel = 2;
constexpr int kTipsPerLevel = 3;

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
    return localData->GetGameData();
}

void LevelManager::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
    if (auto* g = GroupOf(scoreContainer)) g->alpha = 0;
    if (auto* g = GroupOf(stageTitle)) g->alpha = 0;
    SetShown(topStage, false);
    SetShown(tipsButton, false);
    SetShown(expandButton, false);
    SetShown(hammerButton, false);
}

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
        std::optional<KeptBoard> kept = takeKeptBoard ? takeKeptBoard() : std::nullopt;
        if (kept)
            co_await ResumeLevel(std::move(*kept));
        else
            co_await _StartNormalLevel(true);
        ShowNormalUI();
    } else {
        co_await StartGuideLevel();
    }
}

// StartGuideLevel and its script live in LevelManagerTutorial.cpp.

engine::Routine LevelManager::_StartNormalLevel(bool playShowAnim) {
    if (playShowAnim) {
        if (std::optional<KeptBoard> parked = takeParkedGame ? takeParkedGame() : std::nullopt) {
            co_await ResumeLevel(std::move(*parked));
            co_return;
        }
        if (std::optional<uint32_t> seed = takeGameSeed ? takeGameSeed() : std::nullopt)
            engine::Svc().random->Seed(*seed);
    }
    co_await OpenLevel(playShowAnim, ShapeOfStage(CurrentStage()));
    co_await DealStage();
}

int LevelManager::CurrentStage() const {
    return stageLayout ? stageLayout->CurrentStage() : scoreController ? scoreController->stage : 1;
}

std::pair<int, int> LevelManager::ShapeOfStage(int stage) {
    const bool large = stage > kLastSmallStage;
    return {large ? kLargeBoardCols : kSmallBoardCols,
            large ? kLargeBoardDigits : kSmallBoardDigits};
}

engine::Routine LevelManager::OpenLevel(bool playShowAnim, std::pair<int, int> shape) {
    ShowGameUI();
    StartRoutine(ShowBoard());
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
    // Kept just after a cleared board: the stage it had reached is dealt afresh.
    if (kept.board.size() == 0) {
        co_await DealStage();
        co_return;
    }
    if (kept.stage == 1 && scoring) scoring->HideMultiplier();
    // The hint and hammer counts are the record's; only the expansions belong to the board.
    if (ItemController* items = itemController) {
        items->OnNormalLevel();
        if (items->expandButton) items->expandButton->SetItem(kept.expandLeft);
    }
    if (board) co_await board->ResumeBoard(std::move(kept.board));
}

engine::Routine LevelManager::DealStage() {
    GameController* board = gameController;
    ScoreController* scoring = scoreController;
    const int stage = CurrentStage();
    if (stage == 1 && scoring) scoring->HideMultiplier();
    const bool large = stage > kLastSmallStage;
    const auto [cols, count] = ShapeOfStage(stage);
    std::vector<int> digits(static_cast<size_t>(count));
    engine::Random& random = *engine::Svc().random;
    for (int& d : digits)
        d = random.RangeInclusive(1, 9);

    // The tutorial counts as finished from the first normal board on.
    Record()->SetGuideFinish(true);
    if (scoring) scoring->UpdateNumberText(scoring->score);
    if (ItemController* items = itemController) {
        items->OnNormalLevel();
        // Counts are dealt afresh at every level; leftovers do not carry over.
        if (items->expandButton) items->expandButton->SetItem(kExpandPerLevel);
        if (items->hammerButton) items->hammerButton->SetItem(kHammerPerLevel);
        if (items->tipsButton) items->tipsButton->SetItem(kTipsPerLevel);
    }
    if (board) co_await board->InitializeBoard(cols, std::move(digits), large);
}

engine::Routine LevelManager::ShowBoard() {
    GameController* board = gameController;
    if (!board) co_return;
    engine::Node* view = board->node();
    auto seq = engine::Seq();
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
        co_await engine::DOScale(view, 0.8f, 1.0f);
        engine::DOScale(view, 0.3f, 0.2f);
        if (auto* g = view->GetComponent<engine::CanvasGroup>()) engine::DOFade(g, 0.0f, 0.2f);
    }
    co_await engine::Wait::Seconds(0.1f);
    if (board) board->RecycleAllCells();
    ScoreController* scoring = scoreController;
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
