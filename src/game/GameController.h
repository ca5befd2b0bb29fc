// GameController.h: the board: the grid of digits and its cells, the match rules, taps and pair
// removal, row removal, dealing, expansion, move search, the game-state check and the viewport.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "game/Board/BoardGrid.h"
#include "game/Board/PairSearch.h"
#include "game/Board/PathRules.h"
#include "game/Utils/Template.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace game {

class Cell;
class CellPool;
class GameStateManager;
class SGridLayoutGroup;

class GameController : public engine::Behaviour {
  public:
    // The board's largest window height; taller content scrolls inside it.
    static constexpr float kMaxBoardHeight = 1100;

    GameController();
    ~GameController() override;

    // The controller of the scene, registered when it is created (the last one wins).
    static GameController* Instance();

    // ------------------------------------------------------------ fields
    int totalCells = 0;  // positions in use (digits and empty positions)
    int rows = 0;        // ceil(totalCells / cols) after every rebuild
    int cols = 8;
    std::vector<engine::Color> cellColors;  // [0] empty, [1..9] digits
    engine::Color cellSelectedColor{0, 0, 1, 1};
    engine::Color tipsSelectedColor{0, 0, 0, 1};
    engine::Animator* animator = nullptr;  // plays "CircleToSqaure"
    engine::Node* canvas = nullptr;        // coordinate root of the viewport arithmetic
    float cellSize = 100;
    float fixedPadding = 10;
    float boardWidthMin = 0;  // 0: no bound
    float boardWidthMax = 0;  // 0: no bound
    Template cellTemplate;
    Template eliminateParticleTemplate;
    engine::Node* particleLayer = nullptr;
    BoardGrid board;
    std::vector<Cell*> cells;  // cells[i] is the cell at index i
    Cell* firstSelectedCell = nullptr;
    engine::Node* gridParent = nullptr;
    SGridLayoutGroup* gridLayoutGroup = nullptr;   // found on gridParent when created
    engine::Node* boardRectTransform = nullptr;    // the visible board window
    engine::Node* contentRectTransform = nullptr;  // the scrolling content holding the grid
    engine::Node* scoreContainer = nullptr;
    float gapWithScoreContainer = 130;
    GameStateManager* stateManager = nullptr;
    std::unique_ptr<CellPool> _cellPool;
    float lastEliminateTime = 0;  // fixed-step clock at the last pair removal
    std::vector<int> eliminateRowsIndex;
    std::vector<Cell*> eliminateCells;

    // ------------------------------------------------------------ accessors
    int Rows() const { return rows; }
    int Cols() const { return cols; }
    int TotalCells() const { return totalCells; }
    const std::vector<Cell*>& Cells() const { return cells; }
    Cell* SelectedCell() const { return firstSelectedCell; }
    float LastEliminateTime() const { return lastEliminateTime; }
    float BoardWidth() const;
    float BoardHeight() const;
    float ContentHeight() const;

    // ------------------------------------------------------------ addressing
    CellPos GetRowAndColsByIndex(int index) const;
    int GetIndexByRowAndCol(int row, int col) const;
    Cell* GetCellByIndex(int index) const;
    // The first cell whose stored row and col are these (searched, not computed).
    Cell* GetCell(int row, int col) const;
    void SetValueAt(int row, int col, int value);
    bool IsCellEmpty(int index) const;
    bool IsAllClear() const;
    bool IsCellAllVisible(int index) const;

    // ------------------------------------------------------------ match rules
    bool CanMatch(const Cell* cell1, const Cell* cell2) const;
    bool CanEliminate(const BoardGrid& useBoard, int cell1Index, int cell2Index) const;
    bool CanEliminate(int cell1Index, int cell2Index) const;
    PathCheck IsPathClear(int cell1Index, int cell2Index) const;
    PathCheck IsPathClear(CellPos pos1, CellPos pos2) const;
    bool IsHeadAndTailClear(CellPos pos1, CellPos pos2) const;
    // The cells strictly between two cells (on their line, or in reading order), empty or not.
    std::vector<Cell*> findBetweenCells(const Cell* first, const Cell* second) const;

    // ------------------------------------------------------------ dealing and expansion
    engine::Routine InitializeBoard(int cols, std::vector<int> newCellValues,
                                    bool difficultyAdjust = true);
    engine::Routine ExpandBoard();

    // ------------------------------------------------------------ taps and removal
    void OnCellClicked(Cell* cell);
    void OnlyEliminateOneCell(Cell* cell);
    engine::Routine ClearCells(std::vector<int> cellIndexes);

    // ------------------------------------------------------------ rows
    bool CanRowEliminate(int row) const;
    void CheckRowEliminate();
    engine::Routine EliminateRows(std::vector<int> eliminateRowsIndex);
    engine::Routine EliminateAllRows();

    // ------------------------------------------------------------ search and state
    bool CheckCanEliminate() const;
    void FindRandomCanEliminate();
    // Every removable pair in the order (first index, second index); the linear search.
    std::vector<CellPair> FindAllCanEliminate() const;
    // The same by testing every pair as the rules are written (slow; the yardstick).
    std::vector<CellPair> FindAllCanEliminateReference() const;
    bool CheckCanEliminateReference() const;
    void TriggerCheckGameState();
    void RestartGame();
    void RecycleAllCells();

    // ------------------------------------------------------------ look
    engine::Color GetCellColorByValue(int value) const;

    // ------------------------------------------------------------ viewport
    engine::Routine ScrollToRow(int row);
    void OnBoardScrollChange(engine::Vec2 scrollValue);
    engine::Routine PlayCircleToRectAnim();

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

  private:
    friend class GameControllerTestPeer;

    void AddCells(const std::vector<int>& newCellValues);
    engine::Routine fillCells();
    engine::Routine UpdateBoardHeight(float oldContentHeight = 0);
    float GetScrollToBottomY() const;
    std::vector<Cell*> GetRowCells(int row) const;
    engine::Routine PlayRowEliminate(float oldContentHeight);
    engine::Routine _RestartGame();
    float ContentHeightFor(int rowCount) const;
    // Positions that take part in the search: those that have a cell.
    int SearchPositions() const;
    void DropSelectionIfLeft(const std::vector<Cell*>& leaving);
};

}  // namespace game
