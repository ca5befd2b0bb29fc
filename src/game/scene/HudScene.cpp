// HudScene.cpp: the HUD (stage title, score block, multiplier badge, item bar with the hammer),
// the hammer layer, the consent panel and the end-of-board overlays, and the flow components.
#include "game/scene/HudScene.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/UI.h"
#include "game/Animations/SphereMappingText.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/Guide/CellPathController.h"
#include "game/Guide/GuideController.h"
#include "game/Item/Hammer.h"
#include "game/ItemController.h"
#include "game/Keep/GameKeeper.h"
#include "game/Keep/MoveHistory.h"
#include "game/LevelManager.h"
#include "game/ScoreController.h"
#include "game/Stage/StageClearedLayer.h"
#include "game/Stage/StageItem.h"
#include "game/Stage/StageLayout.h"
#include "game/Stage/StagePath.h"
#include "game/Texts.h"
#include "game/UI/GameFinishLayer.h"
#include "game/UI/PrivacyPanel.h"
#include "game/UI/ScreenFit.h"
#include "game/Widget/CentredRow.h"
#include "game/Widget/ItemButton.h"
#include "game/Widget/ScoreFloat.h"
#include "game/Widget/ScoreMultiplier.h"
#include "game/Widget/SteadyBar.h"
#include "game/scene/GameScene.h"
#include "game/scene/HudTheme.h"
#include "game/scene/RoundedShapes.h"
#include "game/scene/SceneKit.h"
#include "game/scene/Theme.h"
#include "game/scene/UndoShapes.h"

namespace game {

namespace {

using engine::AnimProp;
using engine::AnimState;
using engine::Color;
using engine::Node;
using engine::Vec2;
using kit::Centred;
using kit::HudButton;
using kit::HudPanel;
using kit::Paint;
using kit::PaintRounded;
using kit::Stretched;
using kit::Text;
using kit::TextChild;

// How long the guide line says that the game goes on in another tab or window.
constexpr float kKeptElsewhereSeconds = 4.0f;
using kit::Track;
using namespace hud;

// A text spelled a glyph at a time.
template <size_t N>
std::vector<std::string> Glyphs(const char* const (&glyphs)[N]) {
    return {glyphs, glyphs + N};
}

// ------------------------------------------------------------ look
constexpr const char* kDot = "hud_dot";
constexpr const char* kRing = "hud_ring";
constexpr const char* kStageDisc = "stage_disc";
constexpr const char* kStageRing = "stage_ring";
constexpr const char* kUndoArrow = "hud_undo_arrow";
constexpr const char* kUndoDisc = "hud_undo_disc";
constexpr const char* kUndoRim = "hud_undo_rim";

// Promised: made when first drawn, so a launch pays only for what its first frames show.
void RegisterTextures(engine::TextureRegistry& textures) {
    textures.AddLater(kDot, [] { return engine::TextureRegistry::Circle(kDot, 64); });
    textures.AddLater(kRing, [] { return engine::TextureRegistry::Ring(kRing, 160, 12); });
    // Made near the node's drawn size so the edges stay crisp.
    textures.AddLater(kStageDisc, [] { return engine::TextureRegistry::Circle(kStageDisc, 128); });
    textures.AddLater(kStageRing, [] { return engine::TextureRegistry::Ring(kStageRing, 128, 8); });
    textures.AddLater(kUndoArrow, [] { return shapes::UndoArrow(kUndoArrow, 128); });
    textures.AddLater(kUndoDisc, [] { return engine::TextureRegistry::Circle(kUndoDisc, 128); });
    textures.AddLater(kUndoRim, [] { return engine::TextureRegistry::Ring(kUndoRim, 128, 6); });
}

// ------------------------------------------------------------ templates

std::unique_ptr<Node> MakeScoreFloat() {
    auto root = std::make_unique<Node>("ScoreFloat");
    root->SetSizeDelta({160, 60});
    auto* label = Text(root.get(), "+0", 40, kScoreGold);
    auto* f = root->AddComponent<ScoreFloat>();
    f->scoreText = label;
    return root;
}

// A stage node at the map's base size: background, a dark well, the progress rising in it, the
// rim in the progress colour and the number, all inside `content` for the scale-up pulse.
std::unique_ptr<Node> MakeStageItem() {
    constexpr float kSize = StageLayout::kNodeBaseSize;
    auto root = std::make_unique<Node>("StageItem");
    root->SetSizeDelta({kSize, kSize});
    Node* content = Stretched(root.get(), "Content");
    auto* background = Paint(Stretched(content, "Background"), kStageDisc, kStageLock);
    Paint(Centred(content, "Well", {kStageWellSize, kStageWellSize}), kStageDisc, kStageWell);
    auto* progress = Paint(Centred(content, "Progress", {kStageWellSize, kStageWellSize}),
                           kStageDisc, kStageUnlock);
    progress->type = engine::Image::Type::Filled;
    progress->fillMethod = engine::Image::FillMethod::Vertical;  // rises from the bottom
    progress->fillAmount = 0;
    auto* rim = Paint(Stretched(content, "TopCircle"), kStageRing, kStageUnlock);
    auto* number = TextChild(content, "Number", {kSize, kSize}, {}, "1", kStageNumberSize, kText);
    auto* item = root->AddComponent<StageItem>();
    item->stageText = number;
    item->content = content;
    item->backgroundImage = background;
    item->progressImage = progress;
    item->topCircleBgImage = rim;
    return root;
}

// A path from its left edge (the centre of its lower node) to the right; the map sets its width.
std::unique_ptr<Node> MakeStagePath() {
    auto root = std::make_unique<Node>("StagePath");
    root->SetPivot({0, 0.5f});
    root->SetSizeDelta({100, kStagePathHeight});
    auto* bg = Paint(root.get(), "white", kStageLock);
    auto* fg = Paint(Stretched(root.get(), "Fill"), "white", kStageUnlock);
    fg->type = engine::Image::Type::Filled;
    fg->fillMethod = engine::Image::FillMethod::Horizontal;
    fg->fillAmount = 0;
    auto* path = root->AddComponent<StagePath>();
    path->bgImage = bg;
    path->fgImage = fg;
    return root;
}

// ------------------------------------------------------------ pieces

// The strip of stage nodes; LevelManager shows it with the normal interface.
StageLayout* BuildStageMap(Node* topStage) {
    Node* paths = Centred(topStage, "PathContainer", topStage->sizeDelta());
    Node* nodes = Centred(topStage, "ItemContainer", topStage->sizeDelta());
    auto* map = topStage->AddComponent<StageLayout>();
    map->lockColor = kStageLock;
    map->unlockColor = kStageUnlock;
    map->stageItemTemplate = MakeStageItem;
    map->stagePathTemplate = MakeStagePath;
    map->pathContainer = paths;
    map->itemContainer = nodes;
    return map;
}

ScoreMultiplier* BuildMultiplier(engine::TextureRegistry& textures, Node* parent, bool quiet) {
    Node* badge = Centred(parent, "ScoreMultiplier", {130, 64}, {kMultiplierX, -6});
    PaintRounded(textures, badge, shapes::kPillRadius, kBadge);
    badge->AddComponent<engine::CanvasGroup>();
    auto* text = Text(badge, "x1", 40, kText);
    Node* burst = Centred(badge, "Burst", {0, 0});
    auto* particle = burst->AddComponent<engine::ParticleSystem>();
    particle->burstCount = 16;
    // For less motion the sparks stay where they start (and draw the same from the random stream).
    particle->speedMin = quiet ? 0 : 150;
    particle->speedMax = quiet ? 0 : 380;
    particle->sizeStart = 18;
    particle->colorStart = kScoreGold;
    particle->colorEnd = kScoreGold.WithAlpha(0);
    particle->stopAction = engine::ParticleSystem::StopAction::None;
    auto* animator = badge->AddComponent<engine::Animator>();
    // Lands with a bounce and a little wobble (for less motion it only brightens).
    AnimState pop{"ScoreMultiplierAnim", 0.5f, false, {}, {}};
    if (!quiet) {
        pop.tracks.push_back(
            Track("", AnimProp::ScaleUniform,
                  {{0, 0.6f}, {0.14f, 1.4f}, {0.3f, 0.9f}, {0.42f, 1.05f}, {0.5f, 1}}));
        pop.tracks.push_back(
            Track("", AnimProp::RotationZ, {{0, -10}, {0.16f, 8}, {0.32f, -3}, {0.5f, 0}}));
    }
    pop.tracks.push_back(Track("", AnimProp::ImageAlpha, {{0, 0.5f}, {0.14f, 1}}));
    animator->AddState(std::move(pop));
    auto* m = badge->AddComponent<ScoreMultiplier>();
    m->multiplierText = text;
    m->animator = animator;
    m->particle = particle;
    badge->SetActive(false);
    return m;
}

ItemButton* BuildItemButton(engine::TextureRegistry& textures, Node* bar, const char* name, float x,
                            const char* caption, const char* glyph, std::function<void()> onClick) {
    Node* n = Centred(bar, name, kItemButtonSize, {x, 0});
    shapes::MakeRaised(*Paint(n, "", kButtonColor, true), textures, kItemButtonRadius, kButtonLip);
    n->AddComponent<engine::Button>()->onClick = std::move(onClick);
    // Every item shows its icon on the same disc; the hammer's icon is the hammer itself.
    Node* icon = Centred(n, "Icon", {78, 78}, {0, kItemIconY});
    Paint(icon, kDot, kIconColor);
    if (glyph) TextChild(icon, "Glyph", {78, 78}, {}, glyph, 52, kText);
    TextChild(n, "Caption", {170, 44}, {0, -42}, caption, 34, kText, false);
    Node* badge = Centred(n, "ItemCount", {kBadgeSize, kBadgeSize}, {72, 58});
    Paint(badge, kDot, kBadge);
    auto* ad =
        Paint(Centred(badge, "AdIcon", {kBadgeSize, kBadgeSize}), kDot, kExhausted.WithAlpha(0));
    auto* number = TextChild(badge, "Number", {kBadgeSize + 20, kBadgeSize}, {}, "0", 32, kText);
    auto* button = n->AddComponent<ItemButton>();
    button->itemCountTransform = badge;
    button->numberText = number;
    button->adIcon = ad;
    return button;
}

// The undo control: a round button at the top left, across from the settings gear; hidden until
// undo is allowed.
// With nothing to take back it reads as out of use: the filled disc gives way to a thin rim, and
// the arrow and the word turn to the muted icon colour.
Node* BuildUndoButton(engine::TextureRegistry& /*textures*/, Node* hud, MoveHistory* history) {
    Node* n = hud->AddChild("UndoButton");
    n->SetAnchors({0, 1}, {0, 1});
    n->SetSizeDelta(kUndoButtonSize);
    n->SetAnchoredPosition({kUndoButtonInset.x, -kUndoButtonInset.y});
    n->AddComponent<engine::CanvasGroup>();
    engine::Image* disc = Paint(n, kUndoDisc, kButtonColor, true);
    engine::Image* rim =
        Paint(Centred(n, "Rim", kUndoButtonSize), kUndoRim, kIconColor.WithAlpha(0));
    engine::Image* arrow =
        Paint(Centred(n, "Icon", kUndoButtonSize * kUndoIconShare), kUndoArrow, kText);
    engine::Label* caption = TextChild(n, "Caption", {kUndoHitSize.x, 36}, {0, kUndoCaptionY},
                                       texts::kUndo, kUndoCaptionSize, kText);
    // Centred on the disc and its word together.
    Node* hit = Centred(n, "HitArea", kUndoHitSize,
                        {0, (kUndoButtonSize.y * 0.5f + kUndoCaptionY - 18) * 0.5f});
    Paint(hit, "white", Color(1, 1, 1, 0), true);
    n->AddComponent<engine::Button>()->onClick = [history] { history->Undo(); };
    history->showReady = [disc, rim, arrow, caption](bool ready) {
        disc->color = ready ? kButtonColor : kButtonColor.WithAlpha(0);
        rim->color = kIconColor.WithAlpha(ready ? 0.0f : 1.0f);
        arrow->color = ready ? kText : kIconColor;
        caption->color = ready ? kText : kIconColor;
    };
    n->SetActive(false);
    return n;
}

// Where the guide hand points on an item button.
Node* GuideTarget(Node* button) {
    return Centred(button, "GuideTarget", {0, 0}, kGuideTargetOffset);
}

Hammer* BuildHammer(engine::TextureRegistry& textures, Node* hammerButton) {
    Node* h = Centred(hammerButton, "Hammer", {kHammerSize, kHammerSize}, {0, kItemIconY});
    h->SetLocalScale({kHammerRestScale, kHammerRestScale, kHammerRestScale});
    h->AddComponent<engine::CanvasGroup>();  // for its fades when less motion is asked for
    // A transparent hit area: the hammer itself is a tap target while it is picked up.
    Paint(h, "white", Color(1, 1, 1, 0), false);
    Node* art = Centred(h, "Art", {kHammerArtSize, kHammerArtSize});
    art->SetLocalScale({kHammerArtScale, kHammerArtScale, 1});
    // The swing turns about the grip near the handle's end; the hammer's own node is placed and
    // scaled by the flight.
    Node* swing = Stretched(art, "Swing");
    swing->SetPivot({0.5f, 0.15f});
    // A wooden handle with a darker wrapped grip, under a steel head with flared faces at both
    // ends and a light edge along its top; bold enough to read at rest on the button.
    Node* handle = Centred(swing, "Handle", {40, 200}, {0, -34});
    PaintRounded(textures, handle, shapes::kPillRadius, kHammerHandle);
    PaintRounded(textures, Centred(handle, "Grip", {50, 84}, {0, -60}), shapes::kPillRadius,
                 kHammerGrip);
    Node* head = Centred(swing, "Head", {176, 80}, {0, 70});
    PaintRounded(textures, head, kHammerHeadRadius, kHammerHead);
    for (float x : {-1.0f, 1.0f})
        PaintRounded(textures, Centred(head, "Face", {24, 96}, {x * 88, 0}), kHammerFaceRadius,
                     kHammerFace);
    PaintRounded(textures, Centred(head, "Shine", {128, 12}, {0, 24}), shapes::kPillRadius,
                 kHammerShine);
    auto* button = h->AddComponent<engine::Button>();
    auto* animator = h->AddComponent<engine::Animator>();
    AnimState idle{"HammerIdle", 0.1f, false, {}, {}};
    idle.tracks.push_back(Track("Art/Swing", AnimProp::RotationZ, {{0, 0}}));
    idle.tracks.push_back(Track("Art/Swing", AnimProp::ScaleUniform, {{0, 1}}));
    idle.tracks.push_back(Track("Art/Swing/Head", AnimProp::ScaleY, {{0, 1}}));
    animator->AddState(std::move(idle));
    // Wound up, swung down onto the cell (the impact removes it), a recoil, and settled; the
    // head squashes on impact.
    AnimState knock{"HammerKnock", 0.55f, false, {}, {}};
    knock.tracks.push_back(Track("Art/Swing", AnimProp::RotationZ,
                                 {{0, 0}, {0.2f, 40}, {0.3f, -30}, {0.38f, -18}, {0.55f, 0}}));
    knock.tracks.push_back(Track("Art/Swing", AnimProp::ScaleUniform,
                                 {{0, 1}, {0.2f, 1.1f}, {0.3f, 0.95f}, {0.4f, 1.03f}, {0.55f, 1}}));
    knock.tracks.push_back(Track("Art/Swing/Head", AnimProp::ScaleY,
                                 {{0.28f, 1}, {0.31f, 0.78f}, {0.4f, 1.06f}, {0.48f, 1}}));
    knock.events.push_back({0.3f, "OnKnock"});
    knock.events.push_back({0.55f, "OnKnockEnd"});
    animator->AddState(std::move(knock));
    auto* hammer = h->AddComponent<Hammer>();
    hammer->animator = animator;
    hammer->button = button;
    hammer->restScale = kHammerRestScale;
    hammer->hovers = true;
    hammer->heldOffset = {kHammerHeldOffset.x, kHammerHeldOffset.y, 0};
    // What to do with it: a plate with the hint, beside where it hovers; taps pass through.
    Node* hint = Centred(hammerButton, "HeldHint", kHammerHintSize, kHammerHintOffset);
    PaintRounded(textures, hint, shapes::kPillRadius, theme::kGuidePlate);
    Text(hint, texts::kHammerHeld, 26, kText);
    auto* hintGroup = hint->AddComponent<engine::CanvasGroup>();
    hintGroup->alpha = 0;
    hintGroup->blocksRaycasts = false;
    hammer->heldHint = hintGroup;
    animator->SetEventHandler("OnKnock", [hammer] { hammer->OnKnock(); });
    animator->SetEventHandler("OnKnockEnd", [hammer] { hammer->OnKnockEnd(); });
    button->onClick = [hammer] { hammer->OnClick(); };
    return hammer;
}

PrivacyPanel* BuildPrivacyPanel(engine::TextureRegistry& textures, Node* parent, GameScene& gs) {
    Node* card = nullptr;
    Node* panel = HudPanel(textures, parent, "PrivacyPanel", {880, 860}, &card);
    TextChild(card, "Title", {800, 90}, {0, 320}, texts::kPrivacyTitle, 52, kText);
    TextChild(card, "Body", {780, 420}, {0, 95}, texts::kPrivacyBody, 36, kMutedText, false);
    auto* privacy = panel->AddComponent<PrivacyPanel>();
    privacy->canvasGroup = panel->GetComponent<engine::CanvasGroup>();
    gs.controls["agree"] = HudButton(textures, card, "Agree", {560, 120}, {0, -175}, texts::kAgree,
                                     kAccent, [privacy] { privacy->Agree(); });
    gs.controls["disagree"] =
        HudButton(textures, card, "Disagree", {560, 100}, {0, -315}, texts::kDisagree, kDecline,
                  [privacy] { privacy->Disagree(); });
    panel->SetActive(false);
    return privacy;
}

GameFinishLayer* BuildFinishLayer(engine::TextureRegistry& textures, Node* parent, GameScene& gs) {
    constexpr Vec2 kTitleSize{400, 70};
    Node* card = nullptr;
    Node* layer = HudPanel(textures, parent, "GameFinishLayer", {800, 900}, &card);
    TextChild(card, "Title", {700, 90}, {0, 380}, texts::kGameOver, 60, kText);
    auto* score = TextChild(card, "Score", {700, 160}, {0, 56}, "0", 120, kScoreGold);
    auto* best = TextChild(card, "Best", {700, 60}, {0, -72}, std::string(texts::kBestPrefix) + "0",
                           40, kMutedText, false);
    auto* stage = TextChild(card, "Stage", {700, 60}, {0, -132},
                            std::string(texts::kStagePrefix) + "1", 40, kMutedText, false);
    // The title rises 99 units from here when a game sets a new best: it starts clear above the
    // score's digits and ends clear below the card's title.
    Node* title = Centred(card, "NewBestTitleAnchor", kTitleSize, {0, 152});
    Node* newBestTitle = Centred(title, "NewBestTitle", kTitleSize);
    PaintRounded(textures, newBestTitle, shapes::kPillRadius, kBadge);
    TextChild(newBestTitle, "Text", kTitleSize, {}, texts::kNewRecord, 40, kText);
    Node* stamp = Centred(card, "NewBestStamp", {170, 170}, {276, 40});
    stamp->SetLocalEulerAngles({0, 0, 18});
    Paint(stamp, kRing, kStamp);
    TextChild(stamp, "Text", {170, 170}, {}, texts::kBest, 44, kStamp);
    auto* animator = layer->AddComponent<engine::Animator>();
    // The card rises in with a slight overshoot, then the score pops, the two lines fade in and
    // the restart button appears last.
    AnimState in{"GameOverAnim", 0.75f, false, {}, {}};
    in.tracks.push_back(Track("", AnimProp::GroupAlpha, {{0, 0}, {0.25f, 1}}));
    in.tracks.push_back(Track("Card", AnimProp::ScaleUniform,
                              {{0, 0.6f}, {0.32f, 1.05f}, {0.46f, 0.98f}, {0.56f, 1}}));
    in.tracks.push_back(
        Track("Card", AnimProp::AnchoredPosY, {{0, -140}, {0.36f, 10}, {0.52f, 0}}));
    in.tracks.push_back(Track("Card/Score", AnimProp::ScaleUniform,
                              {{0, 0}, {0.28f, 0}, {0.46f, 1.18f}, {0.6f, 1}}));
    in.tracks.push_back(Track("Card/Best", AnimProp::LabelAlpha, {{0, 0}, {0.36f, 0}, {0.56f, 1}}));
    in.tracks.push_back(
        Track("Card/Stage", AnimProp::LabelAlpha, {{0, 0}, {0.44f, 0}, {0.64f, 1}}));
    in.tracks.push_back(Track("Card/Restart", AnimProp::ScaleUniform,
                              {{0, 0}, {0.5f, 0}, {0.66f, 1.08f}, {0.75f, 1}}));
    in.events.push_back({0.75f, "OnAnimEnd"});
    animator->AddState(std::move(in));
    // The way out: a small lift, then the card sinks and fades.
    AnimState out{"GameOverAnim_Reversed", 0.4f, false, {}, {}};
    out.tracks.push_back(Track("", AnimProp::GroupAlpha, {{0, 1}, {0.12f, 1}, {0.4f, 0}}));
    out.tracks.push_back(
        Track("Card", AnimProp::ScaleUniform, {{0, 1}, {0.12f, 1.04f}, {0.4f, 0.6f}}));
    out.tracks.push_back(
        Track("Card", AnimProp::AnchoredPosY, {{0, 0}, {0.12f, 12}, {0.4f, -140}}));
    out.events.push_back({0.4f, "OnReverseAnimEnd"});
    animator->AddState(std::move(out));
    auto* finish = layer->AddComponent<GameFinishLayer>();
    finish->animator = animator;
    finish->scoreText = score;
    finish->bestScoreText = best;
    finish->stageText = stage;
    finish->newBestTitle = newBestTitle;
    finish->newBestStamp = stamp;
    animator->SetEventHandler("OnAnimEnd", [finish] { finish->OnAnimEnd(); });
    animator->SetEventHandler("OnReverseAnimEnd", [finish] { finish->OnReverseAnimEnd(); });
    gs.controls["finish"] = HudButton(textures, card, "Restart", {480, 120}, {0, -300},
                                      texts::kPlayAgain, kAccent, [finish] { finish->Hide(); });
    layer->SetActive(false);
    return finish;
}

// A text group that turns in: each glyph is its own label standing kLetterDepth behind the
// group's centre, so the group's turn swings the letters round in an arc and the sphere
// mapping bends the outer ones inwards. The group sits at its slot's origin, which the effect
// keeps in place.
struct LetterGroup {
    Node* group;
    std::vector<engine::Label*> letters;
};
LetterGroup AddLetterGroup(Node* parent, const char* name, Vec2 pos, Vec2 size,
                           float startRotationY, float delay) {
    Node* slot = Centred(parent, name, size, pos);
    Node* group = Centred(slot, "Letters", size);
    auto* effect = group->AddComponent<SphereMappingText>();
    effect->startRotationY = startRotationY;
    effect->delay = delay;
    return {group, {}};
}
engine::Label* AddLetter(LetterGroup& g, const std::string& text, float x, Vec2 box, float fontSize,
                         Color color, engine::TextAlign align) {
    Node* n = Centred(g.group, "Letter", box);
    n->SetLocalPosition({x, 0, -kLetterDepth});
    auto* label = Text(n, text, fontSize, color);
    label->alignment = align;
    g.letters.push_back(label);
    return label;
}
void AddSpelled(LetterGroup& g, const std::vector<std::string>& glyphs, float spacing,
                float fontSize, Color color) {
    const float first = -0.5f * spacing * static_cast<float>(glyphs.size() - 1);
    for (size_t i = 0; i < glyphs.size(); ++i)
        AddLetter(g, glyphs[i], first + spacing * static_cast<float>(i), {spacing, fontSize * 1.4f},
                  fontSize, color, engine::TextAlign::Center);
}

StageClearedLayer* BuildStageCleared(engine::TextureRegistry& textures, Node* parent,
                                     ScoreMultiplier* badge) {
    Node* layer = Stretched(parent, "StageClearedLayer");
    // Clear, but it takes every tap while it is up: the board between stages is not playable.
    Paint(layer, "white", Color(0, 0, 0, 0), true);
    Node* card =
        kit::ShadowedCard(textures, layer, "Card", kClearedCardSize, kCardRadius, kCardColor);
    // Three groups swing in from alternating sides, one after the other.
    LetterGroup title = AddLetterGroup(card, "Title", {0, 185}, {700, 120}, 75, 0.0f);
    AddSpelled(title, Glyphs(texts::kStageCleared), 96, 78, kText);
    LetterGroup caption = AddLetterGroup(card, "Caption", {0, 75}, {700, 70}, -75, 0.15f);
    AddSpelled(caption, Glyphs(texts::kMultiplierCaption), 50, 40, kMutedText);
    LetterGroup number = AddLetterGroup(card, "Number", {0, -110}, {700, 260}, 90, 0.3f);
    AddLetter(number, "x", -90, {120, 140}, 96, kScoreGold, engine::TextAlign::MiddleRight);
    engine::Label* multiplier =
        AddLetter(number, "2", 210, {440, 260}, 200, kScoreGold, engine::TextAlign::MiddleLeft);
    auto* cleared = layer->AddComponent<StageClearedLayer>();
    cleared->scoreMultiplier = badge;
    cleared->multiplierText = multiplier;
    layer->AddComponent<engine::CanvasGroup>();  // for its fade when less motion is asked for
    layer->SetActive(false);
    return cleared;
}

}  // namespace

void BuildHud(engine::Scene& scene, GameScene& gs, Node* canvasRoot) {
    RegisterTextures(scene.textures());
    Node* hud = gs.hudLayer ? gs.hudLayer : Stretched(canvasRoot, "HudLayer");
    Node* panels = gs.panelLayer ? gs.panelLayer : Stretched(canvasRoot, "PanelLayer");

    // ------------------------------------------------------------ flow components
    // On a node of their own that is never hidden, so their routines never stop.
    Node* flowNode = canvasRoot->AddChild("Flow");
    auto* scoring = flowNode->AddComponent<ScoreController>();
    auto* flow = flowNode->AddComponent<LevelManager>();
    auto* keeper = flowNode->AddComponent<GameKeeper>();
    auto* history = flowNode->AddComponent<MoveHistory>();

    // ------------------------------------------------------------ top: stage
    Node* topStageArea = Centred(hud, "TopStageArea", kTopStageAreaSize, {0, kTopStageAreaY});
    auto* topStageGroup = topStageArea->AddComponent<engine::CanvasGroup>();
    Node* stageTitle = Centred(topStageArea, "StageTitle", {600, 80}, {0, kStageTitleOffset});
    stageTitle->AddComponent<engine::CanvasGroup>();
    Text(stageTitle, texts::kGameTitle, kStageTitleSize, kText);
    Node* topStage =
        Centred(topStageArea, "TopStage", {kTopStageAreaSize.x, 140}, {0, kStageStripOffset});
    StageLayout* stageLayout = BuildStageMap(topStage);

    // ------------------------------------------------------------ top: score
    // Floating points draw beneath the score block: they sink into it on arrival instead of
    // covering the number while it counts up. They belong to the score's group, so at game over
    // the last of them fades out with the score block instead of lingering over the end screen.
    Node* topScore = Centred(hud, "TopScore", kScoreBlockSize, {0, kScoreBlockY});
    auto* topScoreGroup = topScore->AddComponent<engine::CanvasGroup>();
    Node* floats = Stretched(topScore, "ScoreFloatLayer");
    Node* scoreContainer = Centred(topScore, "ScoreContainer", kScoreBlockSize);
    scoreContainer->AddComponent<engine::CanvasGroup>();
    PaintRounded(scene.textures(), scoreContainer, kScoreBlockRadius, kCardColor);
    TextChild(scoreContainer, "Caption", {300, 40}, {0, 42}, texts::kScore, 30, kMutedText, false);
    auto* scoreLabel = TextChild(scoreContainer, "Score", {460, 92}, {0, -14}, "0", 80, kText);
    ScoreMultiplier* multiplier = BuildMultiplier(
        scene.textures(), scoreContainer, gs.gameController && gs.gameController->reducedMotion);
    // Both blocks hang from the top edge (below a notch, ScreenFit).
    kit::AnchorToTop(topStageArea);
    kit::AnchorToTop(topScore);
    if (gs.screenFit) {
        gs.screenFit->topNodes.push_back(topStageArea);
        gs.screenFit->topNodes.push_back(topScore);
    }

    // ------------------------------------------------------------ item bar
    Node* bar = hud->AddChild("ItemBar");
    bar->SetAnchors({0.5f, 0}, {0.5f, 0});
    bar->SetSizeDelta(kItemBarSize);
    auto* itemGroup = bar->AddComponent<engine::CanvasGroup>();
    auto* items = bar->AddComponent<ItemController>();
    // The buttons ride on a child of the bar that holds still while the board is empty between
    // two boards, when the bar itself rises after the board's vanished lower edge.
    Node* buttons = Stretched(bar, "Buttons");
    buttons->AddComponent<SteadyBar>()->board = gs.gameController;
    // The tutorial shows the buttons one by one: those shown stand centred as a group.
    buttons->AddComponent<CentredRow>()->spacing = kItemSpacing;
    ItemButton* tips = BuildItemButton(scene.textures(), buttons, "TipsButton", -kItemSpacing,
                                       texts::kTips, "?", [items] { items->OnTipsClick(); });
    ItemButton* expand = BuildItemButton(scene.textures(), buttons, "ExpandButton", 0,
                                         texts::kExpand, "+", [items] { items->OnExpandClick(); });
    ItemButton* hammerButton =
        BuildItemButton(scene.textures(), buttons, "HammerButton", kItemSpacing, texts::kHammer,
                        nullptr, [items] { items->OnHammerClick(); });
    Hammer* hammer = BuildHammer(scene.textures(), hammerButton->node());
    // The resting hammer draws over its disc and beneath the badge (it was added last).
    hammer->node()->SetSiblingIndex(hammerButton->itemCountTransform->GetSiblingIndex());
    items->gameController = gs.gameController;
    items->gapWidthBoard = kItemBarGap;
    items->canvas = hud;  // the bar's parent, whose space matches the canvas
    items->tipsButton = tips;
    items->expandButton = expand;
    items->hammerButton = hammerButton;
    items->hammer = hammer;

    Node* undoButton = BuildUndoButton(scene.textures(), hud, history);
    if (gs.screenFit) gs.screenFit->topNodes.push_back(undoButton);

    // ------------------------------------------------------------ overlays and panels
    StageClearedLayer* cleared = BuildStageCleared(scene.textures(), panels, multiplier);
    cleared->reducedMotion = gs.gameController && gs.gameController->reducedMotion;
    GameFinishLayer* finish = BuildFinishLayer(scene.textures(), panels, gs);
    PrivacyPanel* privacy = BuildPrivacyPanel(scene.textures(), panels, gs);

    // Directly under the canvas and last, so the flying hammer draws above everything.
    Node* hammerLayer = Stretched(canvasRoot, "HammerLayer");
    hammer->hammerLayer = hammerLayer;

    // ------------------------------------------------------------ wiring
    Game& game = *gs.game;
    GameController* board = gs.gameController;
    GuideController* guide = gs.guideController;
    CellPathController* paths = gs.cellPathController;
    scoring->scoreText = scoreLabel;
    scoring->gameController = board;
    scoring->scoreFloatTemplate = MakeScoreFloat;
    scoring->scoreFloatParent = floats;
    scoring->scoreMultiplier = multiplier;
    scoring->stageCleared = cleared;
    scoring->stageLayout = stageLayout;
    scoring->expandButton = expand;
    scoring->stateManager = &game.stateManager;
    scoring->localData = &game.localData;
    cleared->stageLayout = stageLayout;

    items->guideController = guide;
    items->soundManager = gs.soundManager;
    items->stateManager = &game.stateManager;
    items->localData = &game.localData;
    hammer->gameController = board;
    hammer->hammerButton = hammerButton;
    finish->localData = &game.localData;
    privacy->localData = &game.localData;

    flow->privacyPanel = privacy;
    flow->gameController = board;
    flow->guideController = guide;
    flow->scoreController = scoring;
    flow->itemController = items;
    flow->stageLayout = stageLayout;
    flow->soundManager = gs.soundManager;
    flow->stateManager = &game.stateManager;
    flow->localData = &game.localData;
    flow->scoreContainer = scoreContainer;
    flow->stageTitle = stageTitle;
    flow->topStage = topStage;
    flow->tipsButton = tips->node();
    flow->expandButton = expand->node();
    flow->hammerButton = hammerButton->node();
    flow->finishLayer = finish;
    flow->topStageGroup = topStageGroup;
    flow->topScoreGroup = topScoreGroup;
    flow->itemGroup = itemGroup;

    keeper->gameController = board;
    keeper->scoreController = scoring;
    keeper->expandButton = expand;
    keeper->hammer = hammer;
    keeper->stateManager = &game.stateManager;
    keeper->localData = &game.localData;
    flow->takeKeptBoard = [keeper] { return keeper->TakeKeptBoard(); };
    history->gameController = board;
    history->scoreController = scoring;
    history->itemController = items;
    history->stateManager = &game.stateManager;
    history->localData = &game.localData;
    history->soundManager = gs.soundManager;
    history->control = undoButton;
    history->controlGroup = undoButton->GetComponent<engine::CanvasGroup>();

    // Events upward, after the guidance's listeners (BuildGameScene): a removed pair is scored
    // once the hand and the band have heard of it.
    board->pairRemoved.Connect(scoring, [scoring](int i1, int i2, PathCheck path) {
        scoring->OnEliminate(i1, i2, path.isHeadAndTail, path.mag);
    });
    board->boardCleared.Connect(scoring, [scoring] { scoring->OnStageFinish(); });
    board->noPairLeft.Connect(scoring, [scoring] { scoring->OnNoEliminate(); });
    board->restartStarted.Connect(scoring, [scoring] { scoring->ResetStage(); });
    board->restartStarted.Connect(items, [items] { items->OnRestart(); });
    board->restartCleared.Connect(flow, [flow] { flow->StartNormalLevel(true); });
    engine::Weak<ItemController> itemsHandle(items);
    board->tapTaker = [itemsHandle](Cell* cell) {
        ItemController* live = itemsHandle.Get();
        return live && live->TakeCellTap(cell);
    };
    hammer->knockStarted.Connect(paths, [paths] {
        paths->HidePath();
        paths->HideCell();
    });
    scoring->gameOver.Connect(flow, [flow](bool newBest) { flow->OnGameOver(newBest); });
    // The history takes the picture before a move; the keeper writes the board once the move,
    // its points and its state check are done. An undo is kept like a move.
    board->moveStarting.Connect(history,
                                [history](BoardMove move) { history->OnMoveStarting(move); });
    board->dealing.Connect(history, [history] { history->Clear(); });
    board->boardCleared.Connect(history, [history] { history->Clear(); });
    board->restartStarted.Connect(history, [history] { history->Clear(); });
    scoring->gameOver.Connect(history, [history](bool) { history->Clear(); });
    board->moveEnded.Connect(keeper, [keeper](BoardMove) { keeper->Keep(); });
    board->dealt.Connect(keeper, [keeper] { keeper->OnDealt(); });
    board->restartStarted.Connect(keeper, [keeper] { keeper->OnGameEnded(); });
    scoring->gameOver.Connect(keeper, [keeper](bool) { keeper->OnGameEnded(); });
    history->undone.Connect(keeper, [keeper] { keeper->Keep(); });
    items->hammerSpending.Connect(keeper, [keeper](Cell* cell) { keeper->OnHammerSpending(cell); });
    history->returningItem.Connect(keeper, [keeper] { keeper->OnItemReturning(); });
    // The game's record takes every move as the rules take it, with whether its state check
    // ran (a board still settling skips it), before what the move leads to.
    GameStateManager* states = &game.stateManager;
    auto unchecked = [states] { return !states->InState(GameState::GAMING); };
    board->pairRemoved.Connect(flow, [flow, unchecked](int i1, int i2, PathCheck) {
        flow->CurrentGame().Pair(i1, i2, unchecked());
    });
    board->knocked.Connect(
        flow, [flow, unchecked](int index) { flow->CurrentGame().Knock(index, unchecked()); });
    board->moveStarting.Connect(flow, [flow](BoardMove move) {
        if (move == BoardMove::Expansion) flow->CurrentGame().Expand();
    });
    board->hintShown.Connect(flow, [flow](int, int) { flow->CurrentGame().Hint(); });
    board->restartStarted.Connect(flow, [flow] { flow->CurrentGame().Close(); });
    scoring->gameOver.Connect(
        flow, [flow, scoring](bool) { flow->CurrentGame().End(scoring->score, scoring->stage); });
    history->undone.Connect(flow, [flow] { flow->CurrentGame().TakeBack(); });
    game.localData.keptElsewhere.Connect(keeper, [keeper] { keeper->OnKeptElsewhere(); });
    if (GuideController* guideLine = gs.guideController)
        keeper->keptElsewhere.Connect(guideLine, [guideLine] {
            guideLine->ShowGuideText(texts::kKeptElsewhere, kKeptElsewhereSeconds);
        });
    scoring->nextLevel = [flow] { return flow->_StartNormalLevel(false); };
    privacy->agreed.Connect(flow, [flow] { flow->StartGame(); });
    finish->closed.Connect(flow, [flow] { flow->StartNormalLevel(true); });

    gs.scoreController = scoring;
    gs.levelManager = flow;
    gs.gameKeeper = keeper;
    gs.moveHistory = history;
    gs.undoButton = undoButton;
    gs.controls["undo"] = undoButton;
    gs.panels.privacy = privacy->node();
    gs.panels.finish = finish->node();
    gs.panels.stageCleared = cleared->node();
    gs.itemController = items;
    gs.stageLayout = stageLayout;
    gs.scoreContainer = scoreContainer;
    // The guide hand rests its tip at the right of the icon disc: the hand then hangs beside the
    // caption instead of over it.
    gs.tipsButton = GuideTarget(tips->node());
    gs.expandButton = GuideTarget(expand->node());
    gs.controls["tips"] = tips->node();
    gs.controls["expand"] = expand->node();
    gs.controls["hammer"] = hammerButton->node();
    gs.controls["hammerself"] = hammer->node();
}

}  // namespace game
