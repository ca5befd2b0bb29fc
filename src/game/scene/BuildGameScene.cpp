// BuildGameScene.cpp: the scene builder: textures, the cell and particle templates, the board view
// with its window, content and grid, the layers, the guide and the device managers.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Animator.h"
#include "engine/Node.h"
#include "engine/Particles.h"
#include "engine/Scene.h"
#include "engine/ScrollRect.h"
#include "engine/Textures.h"
#include "engine/UI.h"
#include "game/Cell.h"
#include "game/Debug/DebugManager.h"
#include "game/Game.h"
#include "game/Guide/CellPathController.h"
#include "game/Guide/GuideController.h"
#include "game/Layout/SLayout/SGridLayoutGroup.h"
#include "game/Network/LeaderboardClient.h"
#include "game/Sound/SoundManager.h"
#include "game/UI/ScreenFit.h"
#include "game/UI/SettingPanel.h"
#include "game/Vibrate/VibrateManager.h"
#include "game/Widget/DigitContrast.h"
#include "game/Widget/LabelBackdrop.h"
#include "game/Widget/ScrollEdgeFade.h"
#include "game/Widget/SwitchButton.h"
#include "game/scene/GameScene.h"
#include "game/scene/GuideScene.h"
#include "game/scene/HudScene.h"
#include "game/scene/OnlineScene.h"
#include "game/scene/RoundedShapes.h"
#include "game/scene/SceneKit.h"
#include "game/scene/SettingsScene.h"
#include "game/scene/Theme.h"

namespace game {

namespace {

using engine::AnimProp;
using engine::AnimState;
using engine::Node;
using kit::Centred;
using kit::Paint;
using kit::Stretched;
using kit::Text;
using kit::TextChild;
using kit::Track;

constexpr const char* kCellTexture = "cell";
constexpr const char* kCellRingTexture = "cell_ring";
constexpr const char* kCircleTexture = "circle";
constexpr const char* kIntroSquareTexture = "intro_square";
constexpr const char* kIntroFillTexture = "intro_fill";

// Promised, not made: each is made the first time something draws it (the cells and the opening
// only once a board comes in, after the consent panel on a first run).
void RegisterTextures(engine::TextureRegistry& textures) {
    // A cell stands off the board on a darker lip along its bottom edge.
    textures.AddLater(kCellTexture, [] {
        return shapes::RaisedRect(kCellTexture, theme::kCellTextureSize, theme::kCellTextureSize,
                                  theme::kCellCornerRadius, theme::kCellLip);
    });
    textures.AddLater(kCellRingTexture, [] {
        return shapes::RoundedRing(kCellRingTexture, theme::kCellTextureSize,
                                   theme::kCellCornerRadius, 8);
    });
    textures.AddLater(kCircleTexture,
                      [] { return engine::TextureRegistry::Circle(kCircleTexture, 64); });
    // Sliced: the opening's square takes the shape of the board it lands on, corners and rim
    // staying as they are.
    auto sliced = [](engine::Texture t) {
        for (int& b : t.border)
            b = theme::kIntroCornerRadius;
        return t;
    };
    constexpr int kIntroTextureSize = 2 * theme::kIntroCornerRadius + 2;
    textures.AddLater(kIntroSquareTexture, [=] {
        return sliced(shapes::RoundedRing(kIntroSquareTexture, kIntroTextureSize,
                                          theme::kIntroCornerRadius, theme::kIntroRimWidth));
    });
    textures.AddLater(kIntroFillTexture, [=] {
        return sliced(engine::TextureRegistry::RoundedRect(
            kIntroFillTexture, kIntroTextureSize, kIntroTextureSize, theme::kIntroCornerRadius));
    });
}

// Strips of the background's colour over the window's top and bottom edges, shown as far as rows
// lie beyond that edge.
void AddEdgeFades(engine::TextureRegistry& textures, Node* window, Node* content) {
    const std::string fade = shapes::FadeTexture(textures);
    auto strip = [&](const char* name, float anchorY, float scaleY) {
        Node* n = window->AddChild(name);
        n->SetAnchors({0, anchorY}, {1, anchorY});
        n->SetPivot({0.5f, 1});
        n->SetSizeDelta({0, theme::kEdgeFadeHeight});
        n->SetLocalScale({1, scaleY, 1});
        return Paint(n, fade, theme::kBackground.WithAlpha(0));
    };
    auto* edges = window->AddComponent<ScrollEdgeFade>();
    edges->content = content;
    edges->views = content->Find("Grid");
    edges->top = strip("TopFade", 1, 1);
    edges->bottom = strip("BottomFade", 0, -1);
    edges->color = theme::kBackground;
    edges->fadeHeight = theme::kEdgeFadeHeight;
}

// A box of the 200-unit layout the cell's labels are designed for, centred in the cell.
Node* AddLabelBox(Node* parent, const char* name) {
    return Centred(parent, name, {theme::kLabelBoxSize, theme::kLabelBoxSize});
}

// The cell view: background with its own group alpha, the digit over its shadow (each in a
// label box), the blocking overlay, and the label animator.
std::unique_ptr<Node> MakeCellView() {
    auto root = std::make_unique<Node>("Cell");
    // Everything of a cell draws inside its square: cells below the window are skipped whole.
    root->drawsInsideRect = true;
    // Turning in, a cell shows no back and no edge-on sliver: it fades in as it faces the player.
    root->fadesEdgeOn = true;
    root->SetAnchors({0, 1}, {0, 1});
    root->SetSizeDelta({theme::kCellSize, theme::kCellSize});
    auto* group = root->AddComponent<engine::CanvasGroup>();

    // The edges, drawn before the face; only those turned toward the player show. Each stands at
    // an edge facing out of it, short of the rounded corners.
    Node* sides = Stretched(root.get(), "Sides");
    constexpr float kInset = 0.14f;
    const struct {
        const char* name;
        engine::Vec2 min, max, turn;
    } edges[] = {{"Left", {0, kInset}, {0, 1 - kInset}, {0, 90}},
                 {"Right", {1, kInset}, {1, 1 - kInset}, {0, -90}},
                 {"Top", {kInset, 1}, {1 - kInset, 1}, {90, 0}},
                 {"Bottom", {kInset, 0}, {1 - kInset, 0}, {-90, 0}}};
    for (const auto& e : edges) {
        Node* side = sides->AddChild(e.name);
        side->SetAnchors(e.min, e.max);
        side->SetPivot({0.5f, 0.5f});
        side->SetLocalEulerAngles({e.turn.x, e.turn.y, 0});
        side->drawsFrontOnly = true;
        Paint(side, "", engine::Color::White());
    }
    sides->SetActive(false);

    Node* background = Stretched(root.get(), "Background");
    auto* image = background->AddComponent<engine::Image>();
    image->sprite = kCellTexture;
    auto* backgroundGroup = background->AddComponent<engine::CanvasGroup>();

    Node* labels = Stretched(root.get(), "Labels");
    auto* textAnimator = labels->AddComponent<engine::Animator>();
    Node* bottomBox = AddLabelBox(labels, "BottomLabelContainer");
    Node* bottomTextNode = Stretched(bottomBox, "BottomText");
    bottomTextNode->SetAnchoredPosition({0, -theme::kDigitShadowOffset});
    engine::Label* bottomText =
        Text(bottomTextNode, "", theme::kDigitFontSize, theme::kDigitShadow);
    Node* box = AddLabelBox(labels, "LabelContainer");
    engine::Label* text = Text(Stretched(box, "Text"), "", theme::kDigitFontSize, theme::kDigit);

    Node* block = Stretched(root.get(), "BlockError");
    Paint(block, kCellRingTexture, engine::Color(1, 1, 1, 0));
    block->SetActive(false);

    // A picked digit grows a little; the resting state puts it back.
    const float up = theme::kSelectTextScale;
    AnimState select{Cell::kSelectTextAnim, 0.12f, false, {}, {}};
    AnimState rest{Cell::kTextDefaultState, 0.0f, false, {}, {}};
    for (const char* path : {"LabelContainer/Text", "BottomLabelContainer/BottomText"}) {
        select.tracks.push_back(Track(path, AnimProp::ScaleUniform, {{0, 1}, {0.12f, up}}));
        rest.tracks.push_back(Track(path, AnimProp::ScaleUniform, {{0, 1}}));
    }
    textAnimator->AddState(std::move(select));
    textAnimator->AddState(std::move(rest));

    // White digits on the digit colours, dark ones on the light selection and hint colours.
    auto* contrast = root->AddComponent<DigitContrast>();
    contrast->background = image;
    contrast->digit = text;
    contrast->shadow = bottomText;
    contrast->lightDigit = theme::kDigit;
    contrast->darkDigit = theme::kDigitOnLight;
    contrast->shadowColor = theme::kDigitShadow;

    auto* cell = root->AddComponent<Cell>();
    cell->text = text;
    cell->bottomText = bottomText;
    cell->labelContainer = box;
    cell->bottomLabelContainer = bottomBox;
    cell->blockErrorObj = block;
    cell->textAnimator = textAnimator;
    cell->button = image;
    cell->buttonGroup = backgroundGroup;
    cell->group = group;
    cell->sides = sides;
    cell->contrast = contrast;
    return root;
}

// A short burst of warm sparks that removes itself.
std::unique_ptr<Node> MakeParticleBurst() {
    auto root = std::make_unique<Node>("EliminateBurst");
    root->SetSizeDelta({0, 0});
    auto* ps = root->AddComponent<engine::ParticleSystem>();
    ps->burstCount = 14;
    ps->lifetimeMin = 0.35f;
    ps->lifetimeMax = 0.6f;
    ps->speedMin = 220;
    ps->speedMax = 520;
    ps->sizeStart = 22;
    ps->sizeEnd = 0;
    ps->colorStart = theme::kParticle;
    ps->colorEnd = theme::kParticleEnd;
    ps->gravity = {0, -500};
    ps->sprite = kCircleTexture;
    ps->playOnAwake = false;
    ps->stopAction = engine::ParticleSystem::StopAction::Destroy;
    return root;
}

// The board's intro: the nine digit colours gather on a ring that turns and tightens round a
// glowing disc; the disc opens into a rounded square of the board's colour with a light rim,
// which grows into the board's place and gives way to the cells.
AnimState MakeIntroState() {
    AnimState s{GameController::kIntroState, GameController::kIntroSeconds, false, {}, {}};
    s.tracks.push_back(Track("Intro/Circle", AnimProp::Active, {{0, 1}, {0.6f, 1}, {0.61f, 0}}));
    s.tracks.push_back(
        Track("Intro/Circle", AnimProp::ScaleUniform, {{0, 0.1f}, {0.35f, 1.0f}, {0.6f, 0.7f}}));
    s.tracks.push_back(Track("Intro/Circle", AnimProp::ImageAlpha,
                             {{0, 0}, {0.2f, 0.9f}, {0.45f, 0.9f}, {0.6f, 0}}));
    s.tracks.push_back(
        Track("Intro/Circle/Glow", AnimProp::ScaleUniform, {{0, 0.6f}, {0.5f, 1.3f}}));
    s.tracks.push_back(Track("Intro/Dots", AnimProp::Active, {{0, 1}, {0.62f, 1}, {0.63f, 0}}));
    s.tracks.push_back(
        Track("Intro/Dots", AnimProp::GroupAlpha, {{0, 0}, {0.12f, 1}, {0.42f, 1}, {0.62f, 0}}));
    s.tracks.push_back(
        Track("Intro/Dots", AnimProp::ScaleUniform, {{0, 1.6f}, {0.4f, 0.9f}, {0.62f, 1.5f}}));
    s.tracks.push_back(Track("Intro/Dots", AnimProp::RotationZ, {{0, -120}, {0.62f, 40}}));
    // The square stays up at the end, on the board's place, until the cells take it over.
    s.tracks.push_back(Track("Intro/Square", AnimProp::Active, {{0, 0}, {0.29f, 0}, {0.3f, 1}}));
    s.tracks.push_back(
        Track("Intro/Square", AnimProp::ScaleUniform, {{0.3f, 0.35f}, {0.85f, 1.0f}}));
    s.tracks.push_back(Track("Intro/Square", AnimProp::GroupAlpha, {{0.3f, 0}, {0.5f, 1}}));
    s.tracks.push_back(Track("Intro/Square", AnimProp::RotationZ, {{0.3f, -12}, {0.7f, 0}}));
    return s;
}

// The intro for less motion, as long: no ring, no disc, no turn; the board's square fades in
// where the board will be, at the moment the full intro's square appears.
AnimState MakeQuietIntroState() {
    AnimState s{GameController::kIntroState, GameController::kIntroSeconds, false, {}, {}};
    s.tracks.push_back(Track("Intro/Circle", AnimProp::Active, {{0, 0}}));
    s.tracks.push_back(Track("Intro/Dots", AnimProp::Active, {{0, 0}}));
    s.tracks.push_back(Track("Intro/Square", AnimProp::Active, {{0, 0}, {0.29f, 0}, {0.3f, 1}}));
    s.tracks.push_back(Track("Intro/Square", AnimProp::ScaleUniform, {{0, 1.0f}}));
    s.tracks.push_back(Track("Intro/Square", AnimProp::GroupAlpha, {{0.3f, 0}, {0.7f, 1}}));
    s.tracks.push_back(Track("Intro/Square", AnimProp::RotationZ, {{0, 0}}));
    return s;
}

// The intro's pieces under the board view, hidden until the animation shows them.
void BuildIntro(engine::TextureRegistry& textures, Node* board) {
    // Centred where the board will be and as large as its window (the board places it when the
    // opening starts); the square grows into exactly that rectangle.
    Node* intro = Centred(board, "Intro", {700, 700});
    Node* square = Stretched(intro, "Square");
    square->AddComponent<engine::CanvasGroup>();
    for (auto [name, texture, color] : {std::tuple{"Fill", kIntroFillTexture, theme::kBoardPanel},
                                        std::tuple{"Rim", kIntroSquareTexture, theme::kIntroRim}}) {
        engine::Image* image = Paint(Stretched(square, name), texture, color);
        image->type = engine::Image::Type::Sliced;
        image->sliceScale = 1;
    }
    square->SetActive(false);

    Node* circle = Centred(intro, "Circle", {300, 300});
    Paint(circle, kCircleTexture, theme::kIntroDisc.WithAlpha(0));
    Node* glow = Centred(circle, "Glow", {520, 520});
    Paint(glow, shapes::GlowTexture(textures), theme::kIntroGlow);
    circle->SetActive(false);

    Node* dots = Centred(intro, "Dots", {0, 0});
    dots->AddComponent<engine::CanvasGroup>();
    constexpr float kRing = 210, kDot = 46;
    for (int v = 1; v <= 9; ++v) {
        const float a = static_cast<float>(v - 1) / 9.0f * 6.2831853f;
        Node* dot = Centred(dots, "Dot", {kDot, kDot}, {kRing * std::sin(a), kRing * std::cos(a)});
        Paint(dot, kCircleTexture, theme::kCellColors[static_cast<size_t>(v)]);
    }
    dots->SetActive(false);
}

}  // namespace

void WireDebugManager(const GameScene& gs, DebugManager* debug) {
    debug->gameController = gs.gameController;
    debug->guideController = gs.guideController;
    debug->levelManager = gs.levelManager;
    debug->scoreController = gs.scoreController;
    debug->leaderboardClient = gs.leaderboardClient;
    debug->stateManager = &gs.game->stateManager;
    debug->localData = &gs.game->localData;
}

std::unique_ptr<GameScene> BuildGameScene(engine::Scene& scene, GameSceneOptions options) {
    auto gs = std::make_unique<GameScene>();
    gs->scene = &scene;
    Game& game = Game::Of(scene);
    gs->game = &game;
    RegisterTextures(scene.textures());

    // Built detached under a stand-in of the canvas (same rectangle), then moved under the real
    // canvas child by child, so every component wakes after all references are wired.
    auto standIn = std::make_unique<Node>("Canvas");
    standIn->SetSizeDelta({engine::kCanvasWidth, engine::kCanvasHeight});
    Node* canvasRoot = standIn.get();

    gs->background = Stretched(canvasRoot, "Background");
    Paint(gs->background, "white", theme::kBackground);

    // ------------------------------------------------------------ board
    Node* board = Stretched(canvasRoot, "Board");
    gs->board = board;
    gs->boardGroup = board->AddComponent<engine::CanvasGroup>();
    auto* boardAnimator = board->AddComponent<engine::Animator>();
    boardAnimator->AddState(options.reducedMotion ? MakeQuietIntroState() : MakeIntroState());

    Node* window = Centred(board, "BoardWindow", {0, 0});
    window->AddComponent<engine::RectMask>();
    gs->boardWindow = window;
    Node* content = Centred(window, "Content", {0, 0});
    gs->content = content;
    Node* grid = Stretched(content, "Grid");
    gs->grid = grid;
    gs->gridLayout = grid->AddComponent<SGridLayoutGroup>();
    gs->gridLayout->moveDuration = theme::kGridMoveDuration;

    // Rows beyond the window fade into the background at its top and bottom edges.
    AddEdgeFades(scene.textures(), window, content);
    BuildIntro(scene.textures(), board);

    gs->cellTemplate = MakeCellView;
    gs->particleTemplate = MakeParticleBurst;

    auto* gc = board->AddComponent<GameController>();
    gs->gameController = gc;
    gc->reducedMotion = options.reducedMotion;
    gc->cellColors.assign(theme::kCellColors.begin(), theme::kCellColors.end());
    gc->cellSelectedColor = theme::kCellSelected;
    gc->tipsSelectedColor = theme::kTipsSelected;
    gc->animator = boardAnimator;
    gc->canvas = scene.canvas();
    gc->cellSize = theme::kCellSize;
    gc->fixedPadding = theme::kFixedPadding;
    gc->gapWithScoreContainer = theme::kGapWithScore;
    gc->boardWidthMin = theme::kBoardWidth;
    gc->boardWidthMax = theme::kBoardWidth;
    gc->cellSizeMax = theme::kBoardCellMax;
    gc->cellTemplate = gs->cellTemplate;
    gc->eliminateParticleTemplate = gs->particleTemplate;
    gc->gridParent = grid;
    gc->boardRectTransform = window;
    gc->contentRectTransform = content;
    gc->introRectTransform = board->Find("Intro");
    // The cells arriving take over from the opening's square, which fades as they turn in.
    gc->filling.Connect(gc, [board] {
        Node* square = board->Find("Intro/Square");
        if (!square || !square->activeSelf()) return;
        auto* group = square->GetComponent<engine::CanvasGroup>();
        engine::Weak<Node> alive(square);
        engine::DOFade(group, 0.0f, theme::kIntroHandOffSeconds)->OnComplete([alive] {
            if (Node* n = alive.Get()) n->SetActive(false);
        });
    });
    gc->stateManager = &game.stateManager;
    gc->localData = &game.localData;
    // The player scrolls the content by dragging or with the wheel; an invisible target on the
    // window lets a drag start between cells too.
    Paint(window, "white", engine::Color(1, 1, 1, 0), true);
    auto* boardScroll = window->AddComponent<engine::ScrollRect>();
    boardScroll->content = content;
    boardScroll->scrollSensitivity = theme::kCellSize + theme::kFixedPadding;
    boardScroll->onValueChanged = [board = engine::Weak<GameController>(gc)](engine::Vec2 v) {
        if (GameController* c = board.Get()) c->OnBoardScrollChange(v);
    };

    // ------------------------------------------------------------ layers
    gs->hudLayer = Stretched(canvasRoot, "HudLayer");
    gs->particleLayer = Stretched(canvasRoot, "ParticleLayer");
    gc->particleLayer = gs->particleLayer;
    gs->guideLayer = Stretched(canvasRoot, "GuideLayer");
    gs->panelLayer = Stretched(canvasRoot, "PanelLayer");

    // ------------------------------------------------------------ guidance
    gs->pathContainer = Stretched(gs->guideLayer, "PathContainer");
    // The guide line sits on a plate of its own that fades and widens with the text.
    Node* plate = Centred(gs->guideLayer, "GuidePlate", {0, theme::kGuidePlateHeight},
                          {0, theme::kGuideTextY});
    engine::Image* plateImage = kit::PaintRounded(scene.textures(), plate, shapes::kPillRadius,
                                                  theme::kGuidePlate.WithAlpha(0));
    gs->guideText = TextChild(gs->guideLayer, "GuideText", {1000, 90}, {0, theme::kGuideTextY}, "",
                              theme::kGuideFontSize, theme::kGuideText.WithAlpha(0), false);
    auto* backdrop = plate->AddComponent<LabelBackdrop>();
    backdrop->label = gs->guideText;
    backdrop->plate = plateImage;
    backdrop->plateAlpha = theme::kGuidePlate.a;
    // The line stays between the score block and the board, which hang from the top edge.
    kit::AnchorToTop(plate);
    kit::AnchorToTop(gs->guideText->node());
    RegisterGuideTextures(scene.textures());
    gs->guideHand = BuildGuideHand(scene.textures(), gs->guideLayer);
    gs->pathTemplate = MakePathSegment;

    GuideController* guide = gs->guideLayer->AddComponent<GuideController>();
    gs->guideController = guide;
    guide->gameController = gc;
    guide->stateManager = &game.stateManager;
    guide->guideObject = gs->guideHand;
    guide->tipOffset = kHandTipOffset;
    guide->cellTipShare = kHandCellTipShare;
    guide->guideText = gs->guideText;

    CellPathController* paths = gs->guideLayer->AddComponent<CellPathController>();
    gs->cellPathController = paths;
    paths->canvas = scene.canvas();
    paths->pathContainer = gs->pathContainer;
    paths->gameController = gc;
    paths->pathTemplate = gs->pathTemplate;
    paths->ringTemplate = MakeHintRing;

    // What the board tells the guidance. Where one event has several listeners, the HUD's
    // (scoring, the flow) are connected after these, in that order.
    gc->pairRemoved.Connect(guide, [guide](int, int, PathCheck) { guide->OnPairRemoved(); });
    gc->pairRemoved.Connect(paths, [paths](int, int, PathCheck) { paths->HidePathAndCell(); });
    gc->pairBlocked.Connect(guide, [guide] { guide->ShowBlockedPair(); });
    gc->rowsRemoved.Connect(guide, [guide] { guide->Clear(); });
    // Between the tutorial's boards the old line must not stay up over an empty board.
    gc->rowsRemoved.Connect(guide, [guide, gc] {
        if (gc->TotalCells() == 0) guide->FadeOutText();
    });
    gc->filling.Connect(guide, [guide] { guide->ResetShowGuideTime(); });
    gc->expansionStarted.Connect(paths, [paths] { paths->HidePathAndCell(); });
    gc->hintShown.Connect(paths, [paths](int i, int j) { paths->OnHint(i, j); });
    gc->scrolled.Connect(paths, [paths] { paths->HidePath(); });
    gc->cellTapped.Connect(paths, [paths](int index) { paths->OnCellClick(index); });
    // An undo puts cells back under the hint's band and the idle hand's pair.
    gc->boardRestored.Connect(guide, [guide] { guide->Clear(); });
    gc->boardRestored.Connect(paths, [paths] { paths->HidePathAndCell(); });

    // ------------------------------------------------------------ devices
    Node* sound = canvasRoot->AddChild("SoundManager");
    gs->soundManager = sound->AddComponent<SoundManager>();
    gs->soundManager->soundClips = SoundManager::DefaultClips();
    gs->soundManager->localData = &game.localData;
    Node* vibrate = canvasRoot->AddChild("VibrateManager");
    gs->vibrateManager = vibrate->AddComponent<VibrateManager>();
    gc->soundManager = gs->soundManager;
    gc->vibrateManager = gs->vibrateManager;

    Node* fitNode = canvasRoot->AddChild("ScreenFit");
    gs->screenFit = fitNode->AddComponent<ScreenFit>();
    gs->screenFit->board = gc;
    gs->screenFit->topNodes = {plate, gs->guideText->node()};

    // ------------------------------------------------------------ HUD and flow
    if (options.hud) {
        BuildHud(scene, *gs, canvasRoot);
        BuildSettings(scene, *gs, canvasRoot);
        if (options.online) {
            BuildOnline(scene, *gs, canvasRoot);
        } else if (gs->settingPanel) {
            // Without them their rows in the settings go too, and the card closes up.
            gs->settingPanel->normalPlayRows.clear();
            if (gs->settingsOnline.ranking)
                gs->settingsOnline.ranking->node()->parent()->SetActive(false);
            if (Node* buttons =
                    gs->settingsOnline.daily ? gs->settingsOnline.daily->parent() : nullptr)
                buttons->SetActive(false);
            for (const char* name : {"ranking", "daily", "ranks", "nickname", "rankdelete"})
                gs->controls.erase(name);
        }
        // The score service client reads the leaderboard once at start-up.
        gs->leaderboardClient =
            canvasRoot->AddChild("LeaderboardClient")->AddComponent<LeaderboardClient>();
        gs->debugManager = canvasRoot->AddChild("DebugManager")->AddComponent<DebugManager>();
        WireDebugManager(*gs, gs->debugManager);
    }
    gc->scoreContainer = gs->scoreContainer;
    gs->guideController->tipsButton = gs->tipsButton;
    gs->guideController->expandButton = gs->expandButton;

    // ------------------------------------------------------------ attach
    std::vector<Node*> parts;
    for (const auto& child : canvasRoot->children())
        parts.push_back(child.get());
    for (Node* part : parts)
        part->SetParent(scene.canvas(), false);
    gs->root = scene.canvas();
    return gs;
}

}  // namespace game
