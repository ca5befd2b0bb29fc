// SettingsScene.cpp: the gear button at the top right, the settings panel (dim backdrop, card,
// two switch rows, restart and close) with its opening and closing animations, and UIManager.
#include "game/scene/SettingsScene.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/UI.h"
#include "game/Game.h"
#include "game/Keep/GameKeeper.h"
#include "game/Texts.h"
#include "game/UI/ScreenFit.h"
#include "game/UI/SettingPanel.h"
#include "game/UI/UIManager.h"
#include "game/Widget/CompactCard.h"
#include "game/Widget/SwitchButton.h"
#include "game/scene/GameScene.h"
#include "game/scene/HudTheme.h"
#include "game/scene/SceneKit.h"
#include "game/scene/Theme.h"

namespace game {

namespace {

using engine::AnimProp;
using engine::AnimState;
using engine::Color;
using engine::Node;
using engine::Vec2;
using kit::Centred;
using kit::Paint;
using kit::PaintRounded;
using kit::Text;
using kit::TextChild;
using kit::Track;

// ------------------------------------------------------------ look (the HUD's card palette)
constexpr Color kText = theme::kGuideText;
constexpr Color kCardColor = hud::kCardColor;
constexpr Color kRowColor = hud::kButtonColor;
constexpr Color kAccent = hud::kAccent;
constexpr Color kRestartColor = Color::Hex(0xB8404F);
constexpr Color kDim = hud::kDim;
constexpr Color kIconColor = hud::kIconColor;
constexpr Color kSwitchOnTrack = kAccent;
constexpr Color kSwitchOffTrack = hud::kIconColor;
constexpr Color kSwitchOnKnob = Color::White();
constexpr Color kSwitchOffKnob = Color::Hex(0xC9D1DC);

constexpr const char* kGearTexture = "settings_gear";
constexpr const char* kDotTexture = "settings_dot";
constexpr const char* kSwitchOnTexture = "settings_switch_on";
constexpr const char* kSwitchOffTexture = "settings_switch_off";

// ------------------------------------------------------------ placement (canvas units)
constexpr Vec2 kSettingsButtonSize{112, 112};
constexpr Vec2 kSettingsButtonInset{84, 84};  // from the top-right corner to its centre
// The same margin above the title and below the last button.
// The rankings' account block is two lines (the name, then its two buttons), this much taller than
// a row; the card grows upwards by it.
constexpr float kAccountGrowth = 40;
constexpr Vec2 kCardSize{800, 1730 + kAccountGrowth};
// Raised so that its lower edge stays clear above the item bar under a full first board; the rows
// it does not show (the tutorial's, the rankings' account block while they are off) keep that edge
// and bring its top down.
constexpr float kCardY = 30;
constexpr float kFullCardY = kCardY + kAccountGrowth * 0.5f;
constexpr int kCardRadius = 40;  // corner radii as on the HUD's cards, rows and buttons
constexpr int kRowRadius = 32;
constexpr int kButtonRadius = 36;
constexpr Vec2 kRowSize{680, 140};
constexpr float kTitleY = 775;
constexpr float kAudioRowY = 615;
constexpr float kVibrateRowY = 455;
constexpr float kKeepGameRowY = 295;
constexpr float kAllowUndoRowY = 135;
constexpr float kRankingRowY = -25;
constexpr float kOnlineButtonsY = -185;
constexpr float kAccountRowY = -365;
constexpr Vec2 kAccountSize{kRowSize.x, kRowSize.y + kAccountGrowth};
constexpr float kAccountLineY = 50;      // the name's line, from the block's centre
constexpr float kAccountButtonsY = -30;  // its buttons' line
constexpr Vec2 kSwitchSize{150, 86};     // also the switch textures' size in pixels
constexpr Vec2 kPanelButtonSize{560, 120};
constexpr Vec2 kHalfButtonSize{330, 120};
constexpr Vec2 kAccountButtonSize{316, 96};
constexpr float kSmallCaptionSize = 32;
constexpr float kRestartY = -585;
constexpr float kCloseY = -765;
// During the tutorial the card closes up by the rows it does not show: the restart button and the
// rows beyond the rules.
constexpr float kRestartSpan = 180;
constexpr float kSwitchRowSpan = kVibrateRowY - kKeepGameRowY;
constexpr float kAccountSpan = kSwitchRowSpan + kAccountGrowth;

// The card asking before a kept game is restarted, over the panel's card.
constexpr Vec2 kAskSize{720, 520};
constexpr float kAskTitleY = 170;
constexpr float kAskLineY = 70;
constexpr Vec2 kAskButtonSize{560, 110};
constexpr float kAskRestartY = -60;
constexpr float kAskKeepY = -190;

// Motion: the card pops in over a fading backdrop and shrinks away on close.
constexpr float kOpenLength = 0.3f;
constexpr float kCloseLength = 0.25f;

// ------------------------------------------------------------ textures drawn from shapes

constexpr int kSamples = 4;  // per axis, for smooth edges

// Straight (not premultiplied) RGBA8 in the registry's memory order.
uint32_t Pack(Color c) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return byte(c.r) | (byte(c.g) << 8) | (byte(c.b) << 16) | (byte(c.a) << 24);
}

// Fraction of a pixel's samples for which inside(x, y) holds; y grows downwards.
template <class Inside>
float Coverage(int px, int py, Inside&& inside) {
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
            if (inside(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples,
                       static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples))
                ++hits;
    return static_cast<float>(hits) / (kSamples * kSamples);
}

// A white cog: eight teeth round a rim, with a hole in the middle; images tint it.
engine::Texture Gear(const std::string& name, int size) {
    engine::Texture t;
    t.name = name;
    t.width = t.height = size;
    t.rgba.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    const float c = static_cast<float>(size) * 0.5f;
    const float outer = c * 0.94f, rim = c * 0.72f, hole = c * 0.3f;
    constexpr int kTeeth = 8;
    constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
    auto inside = [=](float x, float y) {
        const float dx = x - c, dy = y - c;
        const float r = std::hypot(dx, dy);
        if (r < hole || r > outer) return false;
        if (r <= rim) return true;
        // Position within one tooth period, 0..1; teeth fill its middle 45 %.
        float f = std::atan2(dy, dx) / kTwoPi * kTeeth;
        f -= std::floor(f);
        return std::fabs(f - 0.5f) < 0.225f;
    };
    // Pixels wholly inside the rim or wholly in the hole or outside need no samples (the same
    // bytes: every sample would fall on the same side).
    constexpr float kSure = 0.75f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c);
            float coverage = 0;
            if (d >= hole + kSure && d <= rim - kSure) {
                coverage = 1;
            } else if (d >= rim + kSure && d <= outer - kSure) {
                // Among the teeth: a pixel seen from the centre spans less than kSure / d
                // radians either way, so one well inside a tooth or a gap is all one or other.
                float f =
                    std::atan2(static_cast<float>(y) + 0.5f - c, static_cast<float>(x) + 0.5f - c) /
                    kTwoPi * kTeeth;
                f -= std::floor(f);
                const float margin = (kSure / d + 1e-3f) / kTwoPi * kTeeth;
                const float fromEdge = std::fabs(f - 0.5f) - 0.225f;
                if (fromEdge <= -margin)
                    coverage = 1;
                else if (fromEdge < margin)
                    coverage = Coverage(x, y, inside);
            } else if (d + kSure > hole && d - kSure < outer) {
                coverage = Coverage(x, y, inside);
            }
            t.rgba[static_cast<size_t>(y * size + x)] = Pack(Color::White().WithAlpha(coverage));
        }
    return t;
}

// A toggle drawn in its colours: a pill track with a round knob at one end.
engine::Texture Switch(const std::string& name, int w, int h, bool on, Color track, Color knob) {
    engine::Texture t;
    t.name = name;
    t.width = w;
    t.height = h;
    t.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const float r = static_cast<float>(h) * 0.5f;
    const float left = r, right = static_cast<float>(w) - r;
    auto inPill = [=](float x, float y) {
        const float cx = std::clamp(x, left, right);
        return std::hypot(x - cx, y - r) <= r;
    };
    const float knobR = r * 0.78f;
    const float knobX = on ? right : left;
    auto inKnob = [=](float x, float y) { return std::hypot(x - knobX, y - r) <= knobR; };
    // A pixel whose centre lies farther than its half diagonal (with room for rounding) from a
    // shape's edge has every sample on the same side: its coverage is 0 or 1 without sampling.
    // Both edges are at a fixed distance from a segment or a point, which moves no faster than
    // the sample does.
    constexpr float kSure = 0.75f;
    auto covered = [&](int x, int y, float distance, float radius, auto&& inside) {
        if (distance <= radius - kSure) return 1.0f;
        if (distance >= radius + kSure) return 0.0f;
        return Coverage(x, y, inside);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float toTrack = std::hypot(px - std::clamp(px, left, right), py - r);
            const float tc = covered(x, y, toTrack, r, inPill) * track.a;
            const float toKnob = std::hypot(px - knobX, py - r);
            const float kc = covered(x, y, toKnob, knobR, inKnob) * knob.a;
            // The knob over the track.
            const float a = kc + tc * (1 - kc);
            Color out = Color::Clear();
            if (a > 0) {
                auto mix = [&](float k, float tr) { return (k * kc + tr * tc * (1 - kc)) / a; };
                out = Color(mix(knob.r, track.r), mix(knob.g, track.g), mix(knob.b, track.b), a);
            }
            t.rgba[static_cast<size_t>(y * w + x)] = Pack(out);
        }
    return t;
}

// Made when first drawn: the switches only once the panel opens.
void RegisterTextures(engine::TextureRegistry& textures) {
    textures.AddLater(kGearTexture, [] { return Gear(kGearTexture, 128); });
    textures.AddLater(kDotTexture,
                      [] { return engine::TextureRegistry::Circle(kDotTexture, 128); });
    const int w = static_cast<int>(kSwitchSize.x), h = static_cast<int>(kSwitchSize.y);
    textures.AddLater(kSwitchOnTexture, [=] {
        return Switch(kSwitchOnTexture, w, h, true, kSwitchOnTrack, kSwitchOnKnob);
    });
    textures.AddLater(kSwitchOffTexture, [=] {
        return Switch(kSwitchOffTexture, w, h, false, kSwitchOffTrack, kSwitchOffKnob);
    });
}

// ------------------------------------------------------------ node helpers

// The panel's buttons share one size and the panel's caption colour.
Node* AddButton(engine::TextureRegistry& textures, Node* parent, const char* name, Vec2 pos,
                const char* caption, Color color, std::function<void()> onClick) {
    return kit::CaptionButton(textures, parent, name, kPanelButtonSize, pos, kButtonRadius, color,
                              caption, kText, std::move(onClick));
}

// A row with its caption on the left and the toggle on the right; the toggle takes the click.
SwitchButton* AddSwitchRow(engine::TextureRegistry& textures, Node* card, const char* name, float y,
                           const char* caption) {
    Node* row = Centred(card, name, kRowSize, {0, y});
    PaintRounded(textures, row, kRowRadius, kRowColor, false);
    Node* label = Centred(row, "Caption", {kRowSize.x - 80, kRowSize.y});
    Text(label, caption, 46, kText, false, engine::TextAlign::MiddleLeft);
    const float switchX = kRowSize.x * 0.5f - 40 - kSwitchSize.x * 0.5f;
    Node* toggle = Centred(row, "Switch", kSwitchSize, {switchX, 0});
    auto* image = Paint(toggle, kSwitchOnTexture, Color::White(), true);
    kit::HitArea(toggle, kSwitchSize);
    auto* sw = toggle->AddComponent<SwitchButton>();
    sw->image = image;
    sw->onIcon = {kSwitchOnTexture, Color::White()};
    sw->offIcon = {kSwitchOffTexture, Color::White()};
    toggle->AddComponent<engine::Button>()->onClick = [sw] { sw->OnClick(); };
    return sw;
}

void AddPanelStates(engine::Animator* animator) {
    animator->AddState(kit::PopIn(SettingPanel::kOpenState, kOpenLength));
    AnimState close{SettingPanel::kCloseState, kCloseLength, false, {}, {}};
    close.tracks.push_back(Track("", AnimProp::GroupAlpha, {{0, 1}, {kCloseLength, 0}}));
    close.tracks.push_back(Track("Card", AnimProp::ScaleUniform, {{0, 1}, {kCloseLength, 0.85f}}));
    close.events.push_back({kCloseLength, SettingPanel::kCloseEndEvent});
    animator->AddState(std::move(close));
}

// The full-screen panel. Its backdrop takes every tap, so nothing below reacts while it is up
// (and while it closes).
std::unique_ptr<Node> MakeSettingPanel(engine::TextureRegistry& textures, GameScene& gs,
                                       SettingPanel** out) {
    auto panel = std::make_unique<Node>("SettingPanel");
    panel->StretchToParent();
    Node* card =
        kit::AddDimmedCard(textures, panel.get(), kDim, kCardSize, kCardRadius, kCardColor);
    card->SetAnchoredPosition({0, kFullCardY});
    TextChild(card, "Title", {700, 100}, {0, kTitleY}, texts::kSettings, 60, kText);

    SwitchButton* audio = AddSwitchRow(textures, card, "AudioRow", kAudioRowY, texts::kSound);
    SwitchButton* vibrate =
        AddSwitchRow(textures, card, "VibrateRow", kVibrateRowY, texts::kVibrate);
    SwitchButton* keepGame =
        AddSwitchRow(textures, card, "KeepGameRow", kKeepGameRowY, texts::kKeepGame);
    SwitchButton* allowUndo =
        AddSwitchRow(textures, card, "AllowUndoRow", kAllowUndoRowY, texts::kAllowUndo);
    // The rankings: their switch, the daily board and the rankings panel, and the account row
    // (nickname, deletion) while they are on. BuildOnline gives the controls their handlers.
    SwitchButton* ranking =
        AddSwitchRow(textures, card, "RankingRow", kRankingRowY, texts::kRanking);
    Node* onlineButtons =
        Centred(card, "OnlineButtons", {kRowSize.x, kHalfButtonSize.y}, {0, kOnlineButtonsY});
    const float halfX = (kRowSize.x - kHalfButtonSize.x) * 0.5f;
    Node* daily =
        kit::CaptionButton(textures, onlineButtons, "DailyButton", kHalfButtonSize, {-halfX, 0},
                           kButtonRadius, kRowColor, texts::kDaily, kText, nullptr);
    Node* ranks =
        kit::CaptionButton(textures, onlineButtons, "RanksButton", kHalfButtonSize, {halfX, 0},
                           kButtonRadius, kRowColor, texts::kRanks, kText, nullptr);
    // The name has the block's width to itself (16 characters at a readable size); the two
    // buttons share the line below.
    Node* account = Centred(card, "AccountRow", kAccountSize, {0, kAccountRowY});
    PaintRounded(textures, account, kRowRadius, kRowColor, false);
    const float left = -kAccountSize.x * 0.5f + 30;
    TextChild(account, "Caption", {80, 50}, {left + 40, kAccountLineY}, texts::kNickname, 28,
              hud::kMutedText, false)
        ->alignment = engine::TextAlign::MiddleLeft;
    const float nameLeft = left + 100, nameRight = kAccountSize.x * 0.5f - 30;
    Node* accountCaption = Centred(account, "Name", {nameRight - nameLeft, 60},
                                   {(nameLeft + nameRight) * 0.5f, kAccountLineY});
    engine::Label* accountName =
        Text(accountCaption, "", 36, kText, false, engine::TextAlign::MiddleLeft);
    const float buttonX = (kAccountSize.x - kAccountButtonSize.x) * 0.5f - 16;
    Node* rename = kit::CaptionButton(textures, account, "NicknameButton", kAccountButtonSize,
                                      {-buttonX, kAccountButtonsY}, kButtonRadius, kIconColor,
                                      texts::kRename, kText, nullptr);
    Node* remove = kit::CaptionButton(textures, account, "DeleteButton", kAccountButtonSize,
                                      {buttonX, kAccountButtonsY}, kButtonRadius, kRestartColor,
                                      texts::kDeleteMyData, kText, nullptr);
    for (Node* b : {rename, remove})
        if (auto* caption = b->Find("Caption")->GetComponent<engine::Label>())
            caption->fontSize = kSmallCaptionSize;
    account->SetActive(false);

    auto* animator = panel->AddComponent<engine::Animator>();
    AddPanelStates(animator);
    auto* settings = panel->AddComponent<SettingPanel>();
    settings->audioButton = audio;
    settings->vibrateButton = vibrate;
    settings->keepGameButton = keepGame;
    settings->allowUndoButton = allowUndo;
    settings->normalPlayRows = {ranking->node()->parent(), onlineButtons};
    settings->animator = animator;
    animator->SetEventHandler(SettingPanel::kCloseEndEvent,
                              [settings] { settings->OnCloseAnimEnd(); });
    settings->restartButton =
        AddButton(textures, card, "RestartButton", {0, kRestartY}, texts::kRestart, kRestartColor,
                  [settings] { settings->RestartGame(); });
    Node* close = AddButton(textures, card, "CloseButton", {0, kCloseY}, texts::kClose, kAccent,
                            [settings] { settings->Close(); });
    // Asked before a kept game goes: over the card, with its own dim backdrop taking every tap.
    Node* ask = kit::Stretched(panel.get(), "RestartAsk");
    Node* askCard = kit::AddDimmedCard(textures, ask, kDim, kAskSize, kCardRadius, kCardColor);
    askCard->SetAnchoredPosition({0, kCardY});
    TextChild(askCard, "Title", {640, 90}, {0, kAskTitleY}, texts::kRestartAsk, 56, kText);
    TextChild(askCard, "Line", {640, 60}, {0, kAskLineY}, texts::kRestartLoses, 38, kText, false);
    Node* askRestart = kit::CaptionButton(
        textures, askCard, "ConfirmRestart", kAskButtonSize, {0, kAskRestartY}, kButtonRadius,
        kRestartColor, texts::kRestart, kText, [settings] { settings->ConfirmRestart(); });
    Node* askKeep = kit::CaptionButton(textures, askCard, "KeepPlaying", kAskButtonSize,
                                       {0, kAskKeepY}, kButtonRadius, kAccent, texts::kKeepPlaying,
                                       kText, [settings] { settings->KeepPlaying(); });
    ask->SetActive(false);
    settings->restartAsk = ask;
    gs.controls["confirmrestart"] = askRestart;
    gs.controls["keepplaying"] = askKeep;

    auto* compact = panel->AddComponent<CompactCard>();
    compact->card = card;
    // Shown only after the tutorial: the two switches beyond the rules act on normal play.
    compact->rows = {{keepGame->node()->parent(), kSwitchRowSpan},
                     {allowUndo->node()->parent(), kSwitchRowSpan},
                     {ranking->node()->parent(), kSwitchRowSpan},
                     {onlineButtons, kSwitchRowSpan},
                     {account, kAccountSpan},
                     {settings->restartButton, kRestartSpan}};
    compact->fullHeight = kCardSize.y;
    compact->fullY = kFullCardY;
    for (Node* n : {card->Find("Title"), audio->node()->parent(), vibrate->node()->parent(), close})
        if (n) compact->items.push_back({n, n->anchoredPosition().y});

    gs.controls["audio"] = audio->node();
    gs.controls["vibrate"] = vibrate->node();
    gs.controls["keepgame"] = keepGame->node();
    gs.controls["allowundo"] = allowUndo->node();
    gs.controls["restart"] = settings->restartButton;
    gs.controls["ranking"] = ranking->node();
    gs.controls["daily"] = daily;
    gs.controls["ranks"] = ranks;
    gs.controls["nickname"] = rename;
    gs.controls["rankdelete"] = remove;
    gs.settingsOnline = {ranking, daily, ranks, account, accountName, rename, remove};
    gs.controls["close"] = close;
    panel->SetActive(false);
    *out = settings;
    return panel;
}

// The gear at the top right of the canvas.
std::unique_ptr<Node> MakeSettingsButton(UIManager* ui, Color buttonColor) {
    auto button = std::make_unique<Node>("SettingsButton");
    button->SetAnchors({1, 1}, {1, 1});
    button->SetSizeDelta(kSettingsButtonSize);
    button->SetAnchoredPosition({-kSettingsButtonInset.x, -kSettingsButtonInset.y});
    Paint(button.get(), kDotTexture, buttonColor, true);
    Node* icon = Centred(button.get(), "Icon", kSettingsButtonSize * 0.62f);
    Paint(icon, kGearTexture, kText, false);
    kit::HitArea(button.get(), kSettingsButtonSize);
    button->AddComponent<engine::Button>()->onClick = [ui] { ui->ShowSettingPanel(); };
    return button;
}

}  // namespace

void BuildSettings(engine::Scene& scene, GameScene& gs, Node* canvasRoot) {
    engine::TextureRegistry& textures = scene.textures();
    RegisterTextures(textures);

    SettingPanel* settings = nullptr;
    std::unique_ptr<Node> panel = MakeSettingPanel(textures, gs, &settings);

    auto uiNode = std::make_unique<Node>("UIManager");
    auto* ui = uiNode->AddComponent<UIManager>();
    ui->settingPanel = settings;
    ui->soundManager = gs.soundManager;
    settings->gameController = gs.gameController;
    settings->localData = &gs.game->localData;
    if (GameKeeper* keeper = gs.gameKeeper) settings->keepGameOn = [keeper] { keeper->Keep(); };
    gs.uiManager = ui;
    gs.settingPanel = settings;
    gs.panels.settings = settings->node();

    std::unique_ptr<Node> button = MakeSettingsButton(ui, kRowColor);
    gs.controls["settings"] = button.get();
    if (gs.screenFit) gs.screenFit->topNodes.push_back(button.get());

    // Attached last: a live parent wakes the components at once.
    canvasRoot->AddChild(std::move(uiNode));
    (gs.panelLayer ? gs.panelLayer : canvasRoot)->AddChild(std::move(panel));
    (gs.hudLayer ? gs.hudLayer : canvasRoot)->AddChild(std::move(button));
}

}  // namespace game
