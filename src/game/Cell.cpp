// Cell.cpp: a cell's digit, colours, effects and tap routing.
#include "game/Cell.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "engine/Animator.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "game/CellOwner.h"
#include "game/Layout/SLayout/SGridLayoutGroup.h"
#include "game/Utils/Template.h"
#include "game/Widget/DigitContrast.h"

namespace game {

namespace {
// Keeps a cell's value, its label and button colours, and its running effects together. SetValue
// and Clear change the digit, then colour changes pass through SetCellColor, which tweens the
// button and keeps the contrast awake. The effects are tweens bound to the cell's own nodes and
// components, which lets Reset stop them before the view is used again. Taps go out to
// gameController, which also supplies the column count, colours and particle objects, so most of
// the code tolerates its absence.
constexpr engine::Color kClearedDigit{0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kShakeStrength = 90;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;
// A turned tile's edges: this share of its side deep, a darker shade of its face.
constexpr float kSideShare = 0.16f;
constexpr float kSideShade = 0.62f;
}  // namespace

// Index in reading order: with 9 columns, row 2 and column 3 give 3 + 9 * 2 = 21. Without a
// controller the result is just the column.
int Cell::Index() const {
    return col + (gameController ? gameController->Cols() : 0) * row;
}

void Cell::Initialize(CellOwner* controller, int newValue, int newRow, int newCol,
                      float /*scale*/) {
    gameController = controller;
    row = newRow;
    col = newCol;
    SetValue(newValue);  // the labels too
    if (namedRow_ == newRow && namedCol_ == newCol) return;
    // Written in place: a view is handed to another position many times a second in a scroll.
    char name[32] = "cell_";
    char* end = name + sizeof(name);
    char* at = std::to_chars(name + 5, end, newRow).ptr;
    *at++ = '_';
    at = std::to_chars(at, end, newCol).ptr;
    node()->name.assign(name, at);
    namedRow_ = newRow;
    namedCol_ = newCol;
}

void Cell::SetValue(int newValue) {
    value = newValue;
    // Labels are written before Clear, so setting 0 makes them read "0". OnEliminate calls Clear
    // alone and so keeps the old digit on show.
    SetLabels(newValue);
    if (newValue == 0) Clear();
    ResetDefaultColor();
}

void Cell::Clear() {
    WakeContrast();
    value = 0;
    if (text) text->color = kClearedDigit;
    if (button) button->node()->SetActive(false);
    // An emptied digit rests at its normal size, even if it was picked when it went.
    PlayLabelState(kTextDefaultState);
}

void Cell::UpdateCell(int newRow, int newCol) {
    row = newRow;
    col = newCol;
}

void Cell::OnEliminate() {
    Clear();
    PlayEliminate();
}

void Cell::SetLabels(int v) {
    shown_ = v;
    // A digit is one character: set in place, and only when it differs (a view is handed a new
    // digit many times a second in a scroll).
    auto set = [v](engine::Label* label) {
        if (!label) return;
        std::string& t = label->text;
        if (v >= 0 && v <= 9) {
            const char c = static_cast<char>('0' + v);
            if (t.size() != 1 || t[0] != c) t.assign(1, c);
        } else {
            t = std::to_string(v);
        }
    };
    set(text);
    set(bottomText);
}

void Cell::PlayLabelState(const char* state) {
    if (!textAnimator) return;
    // The resting state has no length and no events: played once, playing it again changes
    // nothing until another state plays.
    constexpr std::string_view kRest = kTextDefaultState;
    if (!textAnimator->IsPlaying() && (state == kTextDefaultState || state == kRest) &&
        textAnimator->currentState() == kRest)
        return;
    textAnimator->Play(state);
}

// ---------------------------------------------------------------- colours

void Cell::SetCellColor(engine::Color color) {
    if (!button) return;
    if (coloursAtOnce_) {
        // What the fade would end on, and the contrast looks at it as after the fade's last step.
        button->color = color;
        WakeContrast();
        return;
    }
    FollowedByContrast(engine::DOColor(button, color, 0.5f));
}

void Cell::ResetDefaultColor() {
    if (gameController) SetCellColor(gameController->GetCellColorByValue(value));
}

void Cell::SetTipColor() {
    if (gameController) SetCellColor(gameController->TipsSelectedColor());
}

void Cell::ShowSelected(engine::Color background) {
    SetCellColor(background);
    PlayLabelState(kSelectTextAnim);
}

void Cell::OnDeselect() {
    ResetDefaultColor();
    PlayLabelState(kTextDefaultState);
}

// ---------------------------------------------------------------- effects

bool Cell::Quiet() const {
    return gameController && gameController->ReducedMotion();
}

void Cell::PlayEliminate() {
    const bool quiet = Quiet();
    if (quiet && buttonGroup) {
        // The background fades where it stands, as long as the full effect.
        auto seq = engine::Seq();
        seq->SetTarget(node());
        seq->AppendInterval(0.08f)->Append(engine::DOFade(buttonGroup, 0.0f, 0.32f));
    } else if (button && !quiet) {
        engine::Node* bg = button->node();
        const engine::Vec3 s = bg->localScale();
        auto seq = engine::Seq();
        seq->SetTarget(bg);
        seq->Append(engine::DOScale(bg, s * 1.2f, 0.08f)->SetEase(engine::Ease::OutQuad));
        seq->Append(engine::DOScale(bg, 0.5f, 0.32f)->SetEase(engine::Ease::InQuad));
        if (buttonGroup) seq->Join(engine::DOFade(buttonGroup, 0.0f, 0.32f));
        seq->OnComplete([] {});
    }
    if (gameController && gameController->EliminateParticleTemplate() &&
        gameController->ParticleLayer()) {
        engine::Node* burst = Instantiate(gameController->EliminateParticleTemplate(), node());
        if (!burst) return;
        burst->SetLocalPosition({0, 0, 0});
        burst->SetPosition(burst->position() + engine::Vec3(0, 0, -1));
        burst->SetParent(gameController->ParticleLayer(), true);
        if (auto* ps = burst->GetComponent<engine::ParticleSystem>()) {
            // For less motion the sparks stay where they start and fade there; they draw what
            // flying ones draw from the shared random stream.
            if (quiet) {
                ps->speedMin = ps->speedMax = 0;
                ps->gravity = {0, 0};
            }
            ps->Play();
        }
    }
}

void Cell::ShowSides(bool on) {
    if (!sides) return;
    // Turning in, the cell fades as it faces the player; shaking, it shows its edges instead.
    node()->fadesEdgeOn = !on;
    sides->SetActive(on);
    if (!on) return;
    const engine::Vec2 size = node()->rect().size();
    // The shorter side decides: a cell of 100 by 120 gets edges 16 deep.
    const float thickness = kSideShare * std::min(size.x, size.y);
    const engine::Color face = button ? button->color : engine::Color::White();
    const engine::Color edge{face.r * kSideShade, face.g * kSideShade, face.b * kSideShade, face.a};
    for (auto& child : sides->children()) {
        engine::Node* side = child.get();
        // Equal x anchors mean the strip has no width of its own, so it gets the thickness as
        // width and its height follows the anchors. The other strips get the thickness as height.
        const bool upright = side->anchorMin().x == side->anchorMax().x;
        side->SetSizeDelta(upright ? engine::Vec2{thickness, 0} : engine::Vec2{0, thickness});
        const engine::Vec3 p = side->localPosition();
        side->SetLocalPosition({p.x, p.y, thickness / 2});
        if (auto* image = side->GetComponent<engine::Image>()) image->color = edge;
    }
}

engine::TweenRef Cell::TurningShake() {
    // For less motion the cell dims and comes back over the shake's time, where it stands.
    // The shake itself is made at no strength: it draws from the shared random stream what the
    // full one draws, so the boards dealt after it are the same.
    if (Quiet()) {
        if (group)
            engine::DOFade(group, 0.45f, 0.15f)
                ->SetEase(engine::Ease::Linear)
                ->SetLoops(2, engine::LoopType::Yoyo);
        return engine::DOShakeRotation(node(), 0.3f, {0, 0, 0}, kShakeVibrato, kShakeRandomness,
                                       true);
    }
    ShowSides(true);
    engine::Weak<Cell> self(this);
    auto hide = [self] {
        if (Cell* c = self.Get()) c->ShowSides(false);
    };
    return engine::DOShakeRotation(node(), 0.3f, {kShakeStrength, kShakeStrength, kShakeStrength},
                                   kShakeVibrato, kShakeRandomness, true)
        ->OnComplete(hide)
        ->OnKill(hide);
}

void Cell::PlayError() {
    if (scene()) scene()->input().SetSelected(nullptr);
    auto shake = TurningShake();
    auto seq = engine::Seq();
    seq->SetTarget(node());
    seq->Append(shake);
    // Label and colour return to their defaults only after the shake, so a selected cell keeps its
    // selection look while it shakes.
    seq->OnComplete([this] {
        PlayLabelState(kTextDefaultState);
        ResetDefaultColor();
    });
}

void Cell::PlayBlockError() {
    if (!blockErrorObj) return;
    auto* image = blockErrorObj->GetComponent<engine::Image>();
    blockErrorObj->SetActive(true);
    blockErrorObj->SetLocalScale({0.8f, 0.8f, 0.8f});
    if (image) {
        image->color = engine::Color(1, 1, 1, 0);
        // This fade-in is a tween of its own on the image, outside the sequence below, which is
        // why Reset has to kill the image's tweens as well as the overlay's.
        engine::DOFade(image, 1.0f, 0.3f);
    }
    auto seq = engine::Seq();
    seq->SetTarget(blockErrorObj);
    seq->Append(engine::DOScale(blockErrorObj, 1.0f, 0.3f));
    // The overlay grows for 0.3 s, holds for 0.3 s and leaves in 0.3 s, about 0.9 s in all before
    // it is hidden.
    seq->AppendInterval(0.3f);
    if (image) seq->Append(engine::DOFade(image, 0.0f, 0.3f));
    seq->Join(engine::DOScale(blockErrorObj, 0.8f, 0.3f));
    engine::Node* overlay = blockErrorObj;
    seq->OnComplete([overlay] { overlay->SetActive(false); });
}

void Cell::PlayHint() {
    if (scene()) scene()->input().SetSelected(nullptr);
    auto shake = TurningShake();
    auto seq = engine::Seq();
    seq->SetTarget(node());
    if (button && gameController) {
        // Two loops of 0.15 s carry the colour to the tip colour and back in 0.3 s, the same time
        // as the shake.
        seq->Append(
            FollowedByContrast(engine::DOColor(button, gameController->TipsSelectedColor(), 0.15f))
                ->SetEase(engine::Ease::Linear)
                ->SetLoops(2, engine::LoopType::Yoyo));
        seq->Join(shake);
    } else {
        seq->Append(shake);
    }
}

void Cell::SetLayoutIgnored(bool ignored) {
    // Looked for once: a view is handed over many times a second while the board scrolls fast.
    if (!layoutMarkSought_) {
        layoutMark_ =
            engine::Weak<engine::LayoutElement>(node()->GetComponent<engine::LayoutElement>());
        layoutMarkSought_ = true;
    }
    engine::LayoutElement* mark = layoutMark_.Get();
    if (!mark) {
        if (!ignored) return;
        mark = node()->AddComponent<engine::LayoutElement>();
        layoutMark_ = engine::Weak<engine::LayoutElement>(mark);
    }
    if (mark->ignoreLayout == ignored) return;
    mark->ignoreLayout = ignored;
    if (engine::Node* grid = node()->parent(); grid && scene())
        scene()->layout().MarkLayoutForRebuild(grid);
}

void Cell::PlayRowEliminate(float duration) {
    SetLayoutIgnored(true);
    engine::Node* n = node();
    if (Quiet() && group) {
        engine::DOFade(group, 0.0f, duration)->OnComplete([n] { n->SetActive(false); });
        return;
    }
    const engine::Vec3 s = n->localScale();
    auto seq = engine::Seq();
    seq->SetTarget(n);
    seq->Append(engine::DOScale(n, s * 1.2f, duration * 0.2f)->SetEase(engine::Ease::OutQuad));
    seq->Append(engine::DOScale(n, 0.5f, duration * 0.8f)->SetEase(engine::Ease::InQuad));
    if (group) seq->Join(engine::DOFade(group, 0.0f, duration * 0.8f));
    seq->OnComplete([n] { n->SetActive(false); });
}

void Cell::PlayTurnIn(float duration) {
    engine::Node* n = node();
    if (scene()) scene()->tweens().KillTarget(n, false);
    if (Quiet() && group) {
        group->alpha = 0;
        engine::DOFade(group, 1.0f, duration);
        return;
    }
    n->SetLocalScale({0, 0, 0});
    n->SetLocalEulerAngles({0, 180, 0});
    engine::DOScale(n, 1.0f, duration);
    engine::DOLocalRotate(n, {0, 0, 0}, duration);
}

void Cell::PlayRowReturn(float duration) {
    engine::Node* n = node();
    if (scene()) scene()->tweens().KillTarget(n, false);
    if (Quiet()) {
        PlayTurnIn(duration);
        return;
    }
    n->SetLocalScale({0.5f, 0.5f, 0.5f});
    auto seq = engine::Seq();
    seq->SetTarget(n);
    seq->Append(engine::DOScale(n, 1.2f, duration * 0.8f)->SetEase(engine::Ease::OutQuad));
    seq->Append(engine::DOScale(n, 1.0f, duration * 0.2f)->SetEase(engine::Ease::InQuad));
    if (group) {
        group->alpha = 0;
        engine::DOFade(group, 1.0f, duration * 0.8f);
    }
}

void Cell::PlayTurnOut(float duration) {
    SetLayoutIgnored(true);
    engine::Node* n = node();
    if (scene()) scene()->tweens().KillTarget(n, false);
    if (Quiet() && group) {
        engine::DOFade(group, 0.0f, duration)->OnComplete([n] { n->SetActive(false); });
        return;
    }
    engine::DOLocalRotate(n, {0, 180, 0}, duration)->SetEase(engine::Ease::InQuad);
    engine::DOScale(n, 0.0f, duration)->SetEase(engine::Ease::InQuad)->OnComplete([n] {
        n->SetActive(false);
    });
}

void Cell::UpdateCellFontSize() {
    // The labels have scale 1 at a width of 200, so a cell 100 wide shows them at 0.5.
    const float s = node()->rect().width / 200.0f;
    if (labelContainer) labelContainer->SetLocalScale({s, s, s});
    if (bottomLabelContainer) bottomLabelContainer->SetLocalScale({s, s, s});
}

void Cell::Reset() {
    // Effects of the view's previous life must not reach its new one: a late row fade would
    // hide it again, a late colour change would recolour it.
    ShowSides(false);
    // The tweens on the view's parts were killed at its last reset; unless a tween has been
    // given a target since, none can have come to them (a fast scroll resets a view many times
    // a second).
    engine::Scene* s = scene();
    if (s && s->tweens().targetsGiven() != tweensSeen_) {
        auto& tweens = s->tweens();
        tweensSeen_ = tweens.targetsGiven();  // before the kills: their callbacks may make more
        tweens.KillTarget(node());
        if (button) {
            tweens.KillTarget(button->node());
            tweens.KillTarget(button);
        }
        if (group) tweens.KillTarget(group);
        if (buttonGroup) tweens.KillTarget(buttonGroup);
        if (blockErrorObj) {
            tweens.KillTarget(blockErrorObj);
            if (!blockErrorImageSought_) {
                blockErrorImage_ =
                    engine::Weak<engine::Image>(blockErrorObj->GetComponent<engine::Image>());
                blockErrorImageSought_ = true;
            }
            if (engine::Image* image = blockErrorImage_.Get()) tweens.KillTarget(image);
        }
    }
    node()->SetLocalRotation({});
    if (blockErrorObj) blockErrorObj->SetActive(false);
    onBoard_ = false;
    SetLayoutIgnored(false);
    WakeContrast();

    if (group) group->alpha = 1;
    node()->SetLocalScale({1, 1, 1});
    if (button) button->node()->SetActive(true);
    if (text) text->color = engine::Color::White();
    if (buttonGroup) buttonGroup->alpha = 1;
    if (button) {
        button->node()->SetLocalScale({1, 1, 1});
        button->color = engine::Color::White();
    }
    PlayLabelState(kTextDefaultState);
}

// Ends the button's colour tween at once, then has the contrast look at the colour the button is
// left with.
void Cell::SettleColours() {
    if (button && scene()) scene()->tweens().KillTarget(button, true);
    WakeContrast();
}

// ---------------------------------------------------------------- engine hooks

void Cell::OnPointerDown(const engine::PointerEventData& /*e*/) {}

void Cell::OnPointerUp(const engine::PointerEventData& e) {
    // A release that ends a drag is not a tap, and an empty cell cannot be tapped even though its
    // grey digit is visible.
    if (e.dragging || value == 0 || !onBoard_ || !gameController) return;
    // The board routes it: to the hammer, or as a selection.
    gameController->OnCellTapped(this);
}

void Cell::Start() {
    UpdateCellFontSize();
}

void Cell::OnRectTransformDimensionsChange() {
    UpdateCellFontSize();
}

void Cell::SetColoursAtOnce(bool on) {
    coloursAtOnce_ = on;
    // The colours set meanwhile are final: the digit takes its contrast now rather than at the
    // next frame's update.
    if (!on && contrastDue_) {
        contrastDue_ = false;
        if (contrast) contrast->FollowNow();
    }
}

void Cell::WakeContrast() {
    if (!contrast) return;
    if (coloursAtOnce_)
        contrastDue_ = true;
    else
        contrast->Wake();
}

// Hands back the tween it was given, so callers can go on chaining settings as PlayHint does. The
// weak reference covers a contrast destroyed while the tween still runs.
engine::TweenRef Cell::FollowedByContrast(engine::TweenRef colourTween) {
    // Woken by each step of the tween, the contrast looks at the new colour on the next frame.
    if (contrast && colourTween)
        colourTween->OnUpdate([c = engine::Weak<DigitContrast>(contrast)] {
            if (c) c->Wake();
        });
    return colourTween;
}

// Showing or hiding a view changes which children the grid lays out, though not where the others
// go: the grid places each view by its slot. While views glide a pass goes on all the same: it
// starts each glide again from where its view is, as glides have always gone.
void Cell::OnEnable() {
    MarkParentLayout();
    // A view made during a frame is drawn before its first update: its digits take the cell's
    // size now, not the template's.
    UpdateCellFontSize();
}
void Cell::OnDisable() {
    MarkParentLayout();
}

void Cell::MarkParentLayout() {
    engine::Node* parent = node()->parent();
    if (!scene() || !parent) return;
    const auto* grid = parent->GetComponent<SGridLayoutGroup>();
    if (grid && grid->slotOf && !grid->Gliding()) return;
    scene()->layout().MarkLayoutForRebuild(parent);
}

}  // namespace game
