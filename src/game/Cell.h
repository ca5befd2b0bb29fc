// Cell.h: one board position (value, row, column) together with its on-screen view and effects.
#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/Board/BoardGrid.h"

namespace engine {
class Animator;
class CanvasGroup;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class CellOwner;
class DigitContrast;

class Cell final : public engine::Behaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::ISelectHandler {
  public:
    // ------------------------------------------------------------ data
    int value = 0;  // 0 = empty, 1..9 = digit
    int row = 0;
    int col = 0;
    CellOwner* gameController = nullptr;  // the board it belongs to

    // ------------------------------------------------------------ view (set by the scene)
    engine::Label* text = nullptr;        // the digit
    engine::Label* bottomText = nullptr;  // a second label under it, always the same digit
    engine::Node* labelContainer = nullptr;
    engine::Node* bottomLabelContainer = nullptr;
    engine::Node* blockErrorObj = nullptr;       // overlay on a cell that blocks a refused pair
    engine::Animator* textAnimator = nullptr;    // "SelectTextAnim", "TextDefaultState"
    engine::Image* button = nullptr;             // the background
    engine::CanvasGroup* buttonGroup = nullptr;  // the background's own group alpha
    engine::CanvasGroup* group = nullptr;        // the whole cell's group alpha
    // The tile's four edges, each facing out of one side: shown while a shake turns the tile, so
    // a turn reads as a tile turning rather than a card thinning to a line.
    engine::Node* sides = nullptr;
    DigitContrast* contrast = nullptr;  // the digit's colour on the background

    static constexpr const char* kSelectTextAnim = "SelectTextAnim";
    static constexpr const char* kTextDefaultState = "TextDefaultState";

    // ------------------------------------------------------------ model
    int Row() const { return row; }
    int Col() const { return col; }
    // Uses the board's current column count.
    int Index() const;
    bool IsEmpty() const { return value == 0; }
    int GetValue() const { return value; }
    // The digit the labels show: the value, or the old digit an emptied cell keeps greyed.
    int ShownDigit() const { return shown_; }
    CellPos GetPosition() const { return {row, col}; }

    // The view's side of a value: the board calls these when its grid changes
    // (GameController::SetCellValue), so a cell always shows the grid.
    void Initialize(CellOwner* controller, int value, int row, int col, float scale = 1.0f);
    void SetValue(int newValue);
    // Empties the cell: grey digit, no background. The grid is not touched.
    void Clear();
    void UpdateCell(int row, int col);
    void OnEliminate();

    // Whether the cell is one of the controller's current cells. Cells leaving with their row
    // (still fading out) and recycled views are not, and ignore taps.
    bool IsOnBoard() const { return onBoard_; }
    void SetOnBoard(bool on) { onBoard_ = on; }

    // ------------------------------------------------------------ look and effects
    void SetCellColor(engine::Color color);
    void ResetDefaultColor();
    void SetTipColor();
    // The picked look: the background turns to this colour and the digit grows.
    void ShowSelected(engine::Color background);
    // Back to the resting look.
    void OnDeselect();
    void PlayEliminate();
    void PlayError();
    void PlayBlockError();
    void PlayHint();
    void PlayRowEliminate(float duration = 0.3f);
    // An undo's effects, each a move played backwards: a cell whose place comes back turns in
    // where it stands, one of a reopened row grows back as its row faded, and one of rows an
    // expansion added turns away and goes.
    void PlayTurnIn(float duration);
    void PlayRowReturn(float duration);
    void PlayTurnOut(float duration);
    void UpdateCellFontSize();
    // Restores the resting look before the pool hands the view out again.
    void Reset();
    // Ends the colour fades under way: a view made for a position that has been on the board all
    // along shows its colour at once.
    void SettleColours();
    // While on, colours are set at once rather than faded in: a view handed to a position that
    // has shown its colour all along (SettleColours would end the fade in the same call). The
    // digit takes its contrast on the final colours when it is turned off again.
    void SetColoursAtOnce(bool on);
    // Out of the grid's layout: a view leaving with its row fades where it stands while the
    // cells that stay move up into their places at once.
    void SetLayoutIgnored(bool ignored);

    // ------------------------------------------------------------ engine hooks
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;
    // Taking the UI selection does nothing; it only lets effects clear it.
    void OnSelect() override {}
    // The labels follow the cell's width when it changes, not every frame.
    void Start() override;
    void OnRectTransformDimensionsChange() override;
    bool WantsUpdate() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The board asks for short fades in place of turns, shakes and flights.
    bool Quiet() const;
    void SetLabels(int v);
    void ShowSides(bool on);
    // A shake that turns the tile, with its edges shown for the length of it.
    engine::TweenRef TurningShake();
    void PlayLabelState(const char* state);
    void MarkParentLayout();
    // The background's colour or visibility may change: the digit's contrast follows.
    void WakeContrast();
    engine::TweenRef FollowedByContrast(engine::TweenRef colourTween);
    bool onBoard_ = false;
    bool coloursAtOnce_ = false;
    bool contrastDue_ = false;  // colours set at once since SetColoursAtOnce(true)
    engine::Weak<engine::Image> blockErrorImage_;  // the overlay's image, once found
    bool blockErrorImageSought_ = false;
    int namedRow_ = -1, namedCol_ = -1;   // the position the node's name gives
    uint64_t tweensSeen_ = ~uint64_t{0};  // the tweens' targetsGiven() at the last reset's kills
    engine::Weak<engine::LayoutElement> layoutMark_;  // the layout-ignore mark, once made
    bool layoutMarkSought_ = false;
    int shown_ = 0;
};

}  // namespace game
