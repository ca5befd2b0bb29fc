// GameController.h: the board: the grid of digits and its cells, the match rules, taps and pair
// removal, row removal, dealing, expansion, move search, the game-state check and the viewport.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Signal.h"
#include "game/Board/BoardGrid.h"
#include "game/Board/BoardPicture.h"
#include "game/Board/PairSearch.h"
#include "game/Board/PathRules.h"
#include "game/CellOwner.h"
#include "game/Sound/SoundClip.h"
#include "game/Utils/Template.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace game {

class Cell;
class CellPool;
class GameLocalDataManager;
class GameStateManager;
class SGridLayoutGroup;
class SoundManager;
class VibrateManager;

// The player's moves that change the board, as its move signals name them.
enum class BoardMove { Pair, Knock, Expansion };

class GameController final : public engine::Behaviour, public CellOwner {
  public:
    // The board's largest window height on the 1080 x 1920 reference canvas; taller content
    // scrolls inside it. A taller screen raises boardHeightMax by its spare height.
    static constexpr float kMaxBoardHeight = 1100;
    // The board's intro animation state and its length (the scene's state runs this long and
    // PlayCircleToRectAnim waits as long). "Sqaure" is the state's long-standing name, kept.
    static constexpr const char* kIntroState = "CircleToSqaure";
    static constexpr float kIntroSeconds = 1.0f;
    // New cells turn in one after another across kTurnInSpread seconds, each over kTurnInSeconds;
    // the fill waits for the last one.
    static constexpr float kTurnInSpread = 1.0f;
    static constexpr float kTurnInSeconds = 0.3f;
    // Room the tween layer reserves for the board's effects: tweens and sequences at once.
    static constexpr size_t kTweenRoom = 500;
    static constexpr size_t kSequenceRoom = 50;
    // The most positions an expansion may grow the board to: 1,024 rows of the widest board,
    // four times the largest board of normal play, and still a board nobody scrolls to the end
    // of. Views are only made near the window, so the limit is no longer one of memory.
    static constexpr int kMaxPositions = kMaxBoardPositions;
    // Rows beyond each edge of the window that keep views: what glides, shakes or swells into
    // the window from just outside it is drawn as it moves, and a row closing up above or below
    // brings its neighbours in gliding.
    static constexpr int kViewMarginRows = 4;

    GameController();
    ~GameController() override;

    // The controller of the current scene, registered when it is created (the last one wins).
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
    float cellSizeMax = 0;    // 0: no bound; else cells never grow past it to meet boardWidthMin
    float boardHeightMax = kMaxBoardHeight;
    Template cellTemplate;
    Template eliminateParticleTemplate;
    engine::Node* particleLayer = nullptr;
    BoardGrid board;
    // The player's first pick. Its view stays made while it is picked, wherever it scrolls.
    Cell* firstSelectedCell = nullptr;
    engine::Node* gridParent = nullptr;
    SGridLayoutGroup* gridLayoutGroup = nullptr;   // found on gridParent when created
    engine::Node* boardRectTransform = nullptr;    // the visible board window
    engine::Node* contentRectTransform = nullptr;  // the scrolling content holding the grid
    engine::Node* scoreContainer = nullptr;
    float gapWithScoreContainer = 130;
    GameStateManager* stateManager = nullptr;  // the game's, set by the scene builder
    std::unique_ptr<CellPool> _cellPool;
    float lastEliminateTime = 0;  // fixed-step clock at the last pair removal
    std::vector<int> eliminateRowsIndex;
    std::vector<Cell*> eliminateCells;
    // Devices the board uses, set by the scene builder (either may be unset).
    SoundManager* soundManager = nullptr;
    VibrateManager* vibrateManager = nullptr;
    GameLocalDataManager* localData = nullptr;  // the vibration switch
    bool reducedMotion = false;                 // set by the scene builder

    // ------------------------------------------------------------ events
    // What the board tells whoever listens; the scene builder connects the listeners in the
    // order the game's rules give.
    // A pair left the board (first-selected index, second index, the path), before the check.
    engine::Signal<int, int, PathCheck> pairRemoved;
    // The hammer emptied a position (its index), before the check.
    engine::Signal<int> knocked;
    // A matching pair was refused: cells stand between them.
    engine::Signal<> pairBlocked;
    // The check after a removal found no row left (the stage is cleared) ...
    engine::Signal<> boardCleared;
    // ... or, still in play, no removable pair.
    engine::Signal<> noPairLeft;
    // Empty rows have left the board (their views are still fading).
    engine::Signal<> rowsRemoved;
    // New cells are about to turn in, on a new board or after an expansion.
    engine::Signal<> filling;
    // An expansion has begun.
    engine::Signal<> expansionStarted;
    // The hint item chose this pair (smaller index first).
    engine::Signal<int, int> hintShown;
    // The player scrolled the board.
    engine::Signal<> scrolled;
    // A restart from the settings has begun, and later the old board has gone.
    engine::Signal<> restartStarted;
    engine::Signal<> restartCleared;
    // A tap handled as a selection, with the cell's index once the tap is done.
    engine::Signal<int> cellTapped;
    // A move is about to change the grid (nothing has changed yet) ...
    engine::Signal<BoardMove> moveStarting;
    // ... and has changed it, its state check included (an expansion: once its digits are in
    // the grid, before their cells turn in).
    engine::Signal<BoardMove> moveEnded;
    // A new board is about to be dealt, and then it is in the grid (its cells turn in next).
    engine::Signal<> dealing;
    engine::Signal<> dealt;
    // The board was put back to an earlier picture (RestorePicture).
    engine::Signal<> boardRestored;
    // Offered every tap on a cell first; true when it took the tap (the picked-up hammer).
    std::function<bool(Cell*)> tapTaker;
    int maxPositions = kMaxPositions;  // lowered only by tests

    // ------------------------------------------------------------ accessors
    int Rows() const { return rows; }
    int Cols() const final { return cols; }
    int TotalCells() const { return totalCells; }
    // Positions on the board: those whose cell has come (during a deal or an expansion the new
    // positions are in the grid a moment before their cells turn in).
    int PlacedCount() const { return static_cast<int>(views_.size()); }
    bool HasPosition(int index) const { return index >= 0 && index < PlacedCount(); }
    Cell* SelectedCell() const { return firstSelectedCell; }
    float LastEliminateTime() const { return lastEliminateTime; }
    float BoardWidth() const;
    float BoardHeight() const;
    float ContentHeight() const;

    // ------------------------------------------------------------ addressing
    CellPos GetRowAndColsByIndex(int index) const;
    int GetIndexByRowAndCol(int row, int col) const;
    // The view of a position, or null: only positions near the window have one (and the
    // player's pick, and views someone holds).
    Cell* GetCellByIndex(int index) const;
    Cell* GetCell(int row, int col) const;
    // The view of a position, made now if it has none (null past the board's positions). One
    // made away from the window goes again at the next update of the views unless held.
    Cell* MakeView(int index);
    // A view kept made wherever the board scrolls until released (an effect that follows it).
    void HoldView(Cell* cell);
    void ReleaseView(Cell* cell);
    // Where a position's view is (its pivot, in world space), or would rest in its slot.
    engine::Vec3 PositionOf(int index) const;
    engine::Vec3 SlotPosition(int index) const;
    // The digit a position shows: its value, or the old digit an emptied position keeps greyed.
    int ShownDigitAt(int index) const;
    // The grid alone; the cell keeps showing its old value (use SetCellValue to change both).
    void SetValueAt(int row, int col, int value);
    // The one way a cell's value changes: the grid first, then the cell's view from the grid.
    void SetCellValue(Cell* cell, int value);
    // The same for a position, with or without a view.
    void SetPositionValue(int index, int value);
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
    // Deals a board as it was pictured (a kept game): InitializeBoard without the adjustment,
    // whose empty places keep showing their greyed digits.
    engine::Routine ResumeBoard(BoardPicture picture);
    // What the board shows now; positions still waiting for their cell show their grid value.
    BoardPicture Picture() const;
    // Puts the board back to a picture of the same width at once: the grid first, then the
    // views from it (views are made for positions that come back and leave for those that go).
    void RestorePicture(const BoardPicture& picture);
    // An expansion that would take the board past maxPositions is refused: the routine ends at
    // once and changes nothing.
    engine::Routine ExpandBoard();
    bool CanExpand() const;
    // An expansion has started and waits for its first frame; it has not grown the board yet.
    bool ExpansionPending() const { return pendingExpansions_ > 0; }

    // ------------------------------------------------------------ taps and removal
    // A cell's tap: offered to tapTaker, otherwise the cell is tinted and clicked, listeners hear
    // it and the device buzzes when the switch is on.
    void OnCellTapped(Cell* cell) final;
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
    // Positions that take part in the search: those whose cell has come.
    int SearchPositions() const;
    void TriggerCheckGameState();
    void RestartGame();
    void RecycleAllCells();

    // ------------------------------------------------------------ look
    engine::Color GetCellColorByValue(int value) const final;
    engine::Color TipsSelectedColor() const final { return tipsSelectedColor; }
    const Template& EliminateParticleTemplate() const final { return eliminateParticleTemplate; }
    engine::Node* ParticleLayer() const final { return particleLayer; }
    bool ReducedMotion() const final { return reducedMotion; }

    // ------------------------------------------------------------ viewport
    // The screen changed shape: sets boardHeightMax and settles the window under the score area
    // again (scrolled to the newest rows), as after a change of the grid.
    void FitScreen(float heightMax);
    engine::Routine ScrollToRow(int row);
    void OnBoardScrollChange(engine::Vec2 scrollValue);
    engine::Routine PlayCircleToRectAnim();
    // The board the next opening leads to: the opening's square lands where that board's window
    // will be, and the empty window takes that place at once, so what follows it (the item bar)
    // is already there when the cells arrive. Used by the next PlayCircleToRectAnim only.
    void ExpectBoard(int boardCols, int cellCount);
    // Where the window of a board of that shape goes, in its parent's space.
    engine::Rect WindowPlaceFor(int boardCols, int cellCount) const;
    engine::Node* introRectTransform = nullptr;  // the opening's pieces, centred on the board

    // Gives views to the positions in and near the window and takes them from the others; runs
    // after the frame's movement, before layout (the scene's late step).
    void UpdateViews();
    // The rows that keep views now (first > last when none).
    void ViewBand(int& firstRow, int& lastRow, int marginRows = kViewMarginRows) const;

    void Awake() override;
    void OnDestroy() override;
    bool WantsUpdate() const override { return false; }

  private:
    friend class GameControllerTestPeer;

    // Expansions started that still wait for their first frame.
    int pendingExpansions_ = 0;
    // A removal came while an expansion ran, so its state check was skipped.
    bool removedDuringExpansion_ = false;
    // The picture a resumed board's cells are made from (empty places show its digits).
    std::vector<uint8_t> fillPicture_;
    // Per position on the board: its view or null, and the digit it shows.
    std::vector<Cell*> views_;
    std::vector<uint8_t> shown_;
    std::vector<engine::Weak<Cell>> held_;
    // The index range with views at the last update, and whether the board changed since.
    int bandFrom_ = 0, bandTo_ = 0;
    bool viewsDirty_ = false;
    // Positions moved (rows closed, a restore, a fill, a new width): every view is looked at.
    bool viewsMoved_ = false;
    // Where views outside the last band are (made on demand, or kept by the pick or a holder),
    // unsorted and possibly repeated: with the band, every view's place, so that a frame of a
    // scroll looks at the band and these, never at every position of a long board.
    std::vector<int> strays_;
    std::vector<int> strayScratch_;
    std::vector<Cell*> spareScratch_;  // views handed over in this update
    // Positions from this index on are placed as newly come while it is set (a fill, a restore).
    int freshFrom_ = std::numeric_limits<int>::max();
    // The latest turn-in: when it began (scene time), its first position and how many turn in.
    double turnInStart_ = -1;
    uint64_t turnInFrame_ = 0;
    int turnInFrom_ = 0, turnInCount_ = 0;
    // Right after rows close up, within that frame: where each position stood before, so views
    // made for positions entering the window glide up from there like their neighbours.
    std::vector<int> closedFrom_;
    uint64_t closedFrame_ = 0;
    // Where a view in slot `index` has its anchored position (pivot in the grid's top-left space).
    engine::Vec2 SlotAnchoredPosition(int index, engine::Vec2 pivot) const;
    // Makes `cell` the view of a position: its digit and state from the grid, in its slot, turning
    // in when the latest turn-in has not reached it yet. `settled` shows its colour at once.
    // False when it starts away from its slot (where its position stood before rows closed).
    bool PlaceView(Cell* cell, int index, bool settled);
    Cell* NewView();
    bool Kept(const Cell* cell) const;
    void OrderViews();
    // Asks the grid for a layout pass when `needed` (views stand away from their slots or have
    // moved to others), and while its views glide.
    void AskForPass(bool needed);
    std::vector<engine::Node*> orderScratch_;  // the views' nodes in reading order
    void ForgetViews();

    void AddCells(const std::vector<int>& newCellValues);
    engine::Routine fillCells();
    engine::Routine UpdateBoardHeight(float oldContentHeight = 0);
    // The grid's views glide over `seconds` in this frame's layout pass, then as usual again.
    engine::Routine GlideThisFrame(float seconds);
    float GetScrollToBottomY() const;
    engine::Routine PlayRowEliminate(float oldContentHeight);
    engine::Routine _RestartGame();
    float ContentHeightFor(int rowCount) const;
    // The cell size a board of that many columns is dealt with.
    float CellSizeFor(int boardCols) const;
    // The window's height under the score area for that height: its local y.
    float WindowYFor(float boardHeight) const;
    int expectedCols_ = 0, expectedCells_ = 0;
    // Empties a cell's position and plays its removal.
    void RemoveCell(Cell* cell);
    // A view made to show a position afresh, with nothing of its previous look.
    void ShowPosition(Cell* cell, int index, int value, int shown);
    void RemovePosition(int index);
    void Play(SoundClip clip);
    void DropSelectionIfLeft(const std::vector<Cell*>& leaving);
};

}  // namespace game
