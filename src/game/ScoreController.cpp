// ScoreController.cpp: scoring rules and their presentation.
#include "game/ScoreController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Rules/Rules.h"
#include "game/Stage/StageClearedLayer.h"
#include "game/Stage/StageLayout.h"
#include "game/Utils/FloatUtils.h"
#include "game/Utils/TweenUtils.h"
#include "game/Widget/ItemButton.h"
#include "game/Widget/ScoreFloat.h"
#include "game/Widget/ScoreMultiplier.h"

namespace game {

namespace {
constexpr float kCountUpDuration = 0.4f;
}  // namespace

ScoreController* ScoreController::Instance() {
    return CurrentInstance<ScoreController>();
}

void ScoreController::Awake() {
    if (scene()) Game::Of(*scene()).Register(this);
}

void ScoreController::Start() {
    // The stage may have been set before the float's template was given.
    ExpectFloats();
}

bool ScoreController::TutorialRunning() const {
    return localData && !localData->GetGameData()->guideFinish;
}

int ScoreController::BasePoints(float mag) {
    return rules::BasePoints(mag);
}

void ScoreController::OnEliminate(int cell1Index, int cell2Index, bool /*isHeadAndTail*/,
                                  float mag) {
    if (TutorialRunning()) return;
    const int oldScore = score;
    bool firstRow = false, secondRow = false;
    if (GameController* board = gameController; board && board->Cols() > 0) {
        firstRow = board->CanRowEliminate(cell1Index / board->Cols());
        secondRow = board->CanRowEliminate(cell2Index / board->Cols());
    }
    const int points = rules::PairPoints(mag, firstRow, secondRow);
    score = rules::AddScore(score, points, stage);
    StartRoutine(PlayAnimation(cell1Index, oldScore, score, rules::AddScore(0, points, stage)));
}

void ScoreController::OnStageFinish() {
    if (TutorialRunning()) return;
    if (stage < std::numeric_limits<int32_t>::max()) SetStage(stage + 1);
    StartRoutine(PlayStageEndAnim(stage));
}

engine::Routine ScoreController::PlayStageEndAnim(int multiplier) {
    if (stageCleared) co_await stageCleared->Play(multiplier);
    if (nextLevel) co_await nextLevel();
}

void ScoreController::OnNoEliminate() {
    if (TutorialRunning()) return;
    // Expansions left still save the game, unless the board has grown as far as it may; one
    // already on its way (pressed, growing the board next frame) saves it too.
    const int expandLeft = expandButton ? expandButton->GetItemCount() : 0;
    if (!rules::NoPairEndsGame(expandLeft, !gameController || gameController->CanExpand(),
                               gameController && gameController->ExpansionPending()))
        return;
    if (stateManager) stateManager->Enter(GameState::GAMEOVER);
    bool newBest = false;
    if (localData) {
        // A best stored by another tab or process meanwhile counts too.
        localData->TakeInStored();
        GameData* record = localData->GetGameData();
        newBest = score > record->highScore;
        if (newBest) record->SetHighScore(score);
    }
    gameOver.Emit(newBest);
}

void ScoreController::ResetStage() {
    ++resetCount_;
    StopRoutine(countUp_);
    SetStage(1);
    score = 0;
    UpdateNumberText(0);
}

void ScoreController::Resume(int32_t keptStage, int32_t keptScore) {
    ++resetCount_;
    SetStage(keptStage);
    score = keptScore;
    UpdateNumberText(score);
    if (scoreMultiplier && keptStage > 1) scoreMultiplier->Show(keptStage);
}

void ScoreController::TakeBackTo(int32_t earlierScore) {
    // A removal's float still on its way adds nothing when it lands; the label counts down from
    // what it shows, one count at a time like every count.
    ++resetCount_;
    score = earlierScore;
    StopRoutine(countUp_);
    countUp_ = StartRoutine(CountUpTo(score));
}

void ScoreController::HideMultiplier() {
    if (scoreMultiplier) scoreMultiplier->node()->SetActive(false);
}

void ScoreController::UpdateNumberText(int number) {
    shownScore_ = number;
    if (scoreText) scoreText->text = std::to_string(number);
}

void ScoreController::Initialize() {
    UpdateNumberText(score);
}

void ScoreController::SetStage(int newStage) {
    stage = newStage;
    if (stageLayout) stageLayout->SetCurrentStage(newStage);
    ExpectFloats();
}

void ScoreController::ExpectFloats() {
    engine::Scene* s = scene();
    if (!s || !scoreFloatTemplate || stage <= 0) return;
    // The label's look, from a float made aside (never in the scene).
    if (floatFontSize_ <= 0) {
        std::unique_ptr<engine::Node> sample = scoreFloatTemplate();
        const ScoreFloat* f = sample ? sample->GetComponent<ScoreFloat>() : nullptr;
        if (!f || !f->scoreText) return;
        floatFontSize_ = f->scoreText->fontSize;
        floatBold_ = f->scoreText->bold;
    }
    // What a pair can earn at this stage; the float comes in at three times its size and
    // shakes larger still.
    for (int points : {rules::kNeighbourPoints, rules::kDistantPoints})
        for (int bonus = 0; bonus <= 2; ++bonus) {
            const int64_t won = static_cast<int64_t>(points + bonus * rules::kRowBonus) * stage;
            if (won > std::numeric_limits<int32_t>::max()) continue;
            s->ExpectText({"+" + std::to_string(won), floatFontSize_, floatBold_, 4.5f});
        }
}

game::LevelData ScoreController::ConvertToLevelData() const {
    game::LevelData data;
    if (const GameController* board = gameController) {
        const size_t n = static_cast<size_t>(board->PlacedCount());
        data.cells.assign(n * 2, 0);
        for (size_t i = 0; i < n; ++i) {
            data.cells[2 * i] = static_cast<int32_t>(i);
            data.cells[2 * i + 1] = board->board.AtIndex(static_cast<int>(i)) != 0 ? 1 : 0;
        }
        data.cols = board->Cols();
    }
    data.stage = stage;
    data.score = score;
    data.expandLeft = expandButton ? expandButton->GetItemCount() : 0;
    return data;
}

engine::Routine ScoreController::PlayAnimation(int cellIndex, int oldScore, int /*newScore*/,
                                               int addScore) {
    const int game = resetCount_;
    engine::Node* floatNode = scoreFloatTemplate && scoreFloatParent
                                  ? Instantiate(scoreFloatTemplate, scoreFloatParent)
                                  : nullptr;
    if (floatNode) {
        if (ScoreFloat* label = floatNode->GetComponent<ScoreFloat>()) {
            if (scoreText) label->target = scoreText->node();
            label->gameController = gameController;
            co_await label->Show(cellIndex, addScore);
            label->Hide();
        } else {
            floatNode->Destroy();
        }
    }
    // A reset meanwhile has already shown the new game's score.
    if (game != resetCount_) co_return;
    // Counted from what the label shows to the latest total (which may include later removals),
    // one count at a time: overlapping counts, each from its own old total, ran it backwards.
    StopRoutine(countUp_);
    countUp_ = StartRoutine(CountUpTo(score));
    co_await countUp_;
}

engine::Routine ScoreController::CountUpTo(int target) {
    co_await TweenUtils::ChangeNumber(shownScore_, target, kCountUpDuration,
                                      [this](int n) { UpdateNumberText(n); });
}

}  // namespace game
