// OnlineScene.cpp: the rankings' and the daily board's panels (consent, nickname, rankings,
// confirmation, daily calendar), the game-over card's rank line, and the wiring of the
// controller to the settings' controls and the flow.
#include "game/scene/OnlineScene.h"

#include <string>
#include <utility>

#include "engine/Animator.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Textures.h"
#include "engine/UI.h"
#include "game/Game.h"
#include "game/GameController.h"
#include "game/Keep/GameKeeper.h"
#include "game/LevelManager.h"
#include "game/Network/LeaderboardClient.h"
#include "game/Online/OnlineController.h"
#include "game/ScoreController.h"
#include "game/Sound/SoundManager.h"
#include "game/UI/GameFinishLayer.h"
#include "game/UI/ScreenFit.h"
#include "game/UI/SettingPanel.h"
#include "game/Widget/SwitchButton.h"
#include "game/scene/GameScene.h"
#include "game/scene/HudTheme.h"
#include "game/scene/RoundedShapes.h"
#include "game/scene/SceneKit.h"

namespace game {

namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using kit::Centred;
using kit::HudButton;
using kit::Paint;
using kit::PaintRounded;
using kit::Stretched;
using kit::Text;
using kit::TextChild;
using namespace hud;

// Builds the consent, nickname, rankings, calendar and confirmation panels as node trees and
// leaves their behaviour to one OnlineController. The builders store the nodes and labels that
// change later in c->views, and the buttons carry lambdas that call back into the controller, so
// content goes out through the views and taps come in through the callbacks. BuildOnline drives
// this: it creates the controller first, since the builders write into it, then hooks up the
// settings, the level flow, the board and the score. The lambdas hold the controller and the nodes
// as raw pointers, so they rely on those outliving them.
constexpr const char* kDayDisc = "online_day_disc";
constexpr const char* kDayRing = "online_day_ring";

namespace texts {
inline constexpr const char* kConsentTitle = "加入排行榜";  // "join the rankings"
// "Once on, the game sends to the score server and keeps there: a random player id, the
// nickname you choose, and each finished game's score and moves. The rankings are public: other
// players see your nickname and scores. You can delete all of it at any time in the settings."
inline constexpr const char* kConsentBody =
    "开启后，游戏会把以下内容发送到\n成绩服务器并保存在那里：\n\n"
    "· 一个随机生成的玩家编号\n· 你自己取的昵称\n· 每局的分数和每一步操作\n\n"
    "排行榜是公开的，其他玩家能看到\n你的昵称和分数。\n"
    "你可以随时在设置里删除全部数据。";
inline constexpr const char* kAgree = "同意";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kNicknameTitle = "你的昵称";
inline constexpr const char* kOk = "确定";
inline constexpr const char* kLater = "稍后";
inline constexpr const char* kRanksTitle = "排行榜";
inline constexpr const char* kTabDaily = "今日挑战";
inline constexpr const char* kTabAll = "总榜";
inline constexpr const char* kRefresh = "刷新";
inline constexpr const char* kClose = "关闭";
inline constexpr const char* kDailyTitle = "每日挑战";
// Monday comes first, in calendar column 0, and Sunday last, in column 6. The day cells use the
// same columns, so whoever numbers them has to count weekdays from Monday too.
inline constexpr const char* kWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};
inline constexpr const char* kFinishRanks = "排行榜";
}  // namespace texts

// Hands the registry a factory under a name instead of finished pixels. BuildDaily paints with the
// same two names, and BuildOnline calls this before it builds that panel.
void RegisterTextures(engine::TextureRegistry& textures) {
    textures.AddLater(kDayDisc, [] { return engine::TextureRegistry::Circle(kDayDisc, 96); });
    textures.AddLater(kDayRing, [] { return engine::TextureRegistry::Ring(kDayRing, 96, 6); });
}

// A full-screen panel with its card, hidden until asked for; it fades and pops in as the
// settings' card does.
Node* Panel(engine::TextureRegistry& textures, Node* parent, const char* name, Vec2 cardSize,
            Node** card) {
    // HudPanel returns the full-screen node and writes the card's node to *card. The builders put
    // their contents on the card but store the panel in the views, as that is the node to show and
    // hide.
    Node* panel = kit::HudPanel(textures, parent, name, cardSize, card);
    panel->AddComponent<engine::Animator>()->AddState(kit::PopIn("Open", 0.3f));
    panel->SetActive(false);
    return panel;
}

// Positions are offsets from the card's centre with y up, so the 1080-unit card runs from 540 to
// -540. The title at 440, 90 high, ends 55 below the top edge, and Cancel at -440, 100 high, ends
// 50 above the bottom one. The buttons just report to the controller; hiding the panel is left to
// it.
void BuildConsent(engine::TextureRegistry& textures, Node* parent, GameScene& gs,
                  online::OnlineController* c) {
    Node* card = nullptr;
    Node* panel = Panel(textures, parent, "RankConsentPanel", {880, 1080}, &card);
    TextChild(card, "Title", {800, 90}, {0, 440}, texts::kConsentTitle, 56, kText);
    // The box spans 390 down to -210, which leaves 30 units before the agree button's top edge at
    // -240. The text carries its own line breaks, so a longer wording has to be fitted to this
    // height by hand.
    TextChild(card, "Body", {800, 600}, {0, 90}, texts::kConsentBody, 36, kMutedText, false);
    gs.controls["rankagree"] = HudButton(textures, card, "Agree", {560, 120}, {0, -300},
                                         texts::kAgree, kAccent, [c] { c->AgreeRanking(); });
    gs.controls["rankcancel"] = HudButton(textures, card, "Cancel", {560, 100}, {0, -440},
                                          texts::kCancel, kDecline, [c] { c->CancelRanking(); });
    c->views.consentPanel = panel;
}

// The field is a painted box with a label in it, not an input control of its own. The controller
// gets the label, the rule line and the OK button through its views, while the field node is
// published in gs.controls for the page to find.
void BuildNickname(engine::TextureRegistry& textures, Node* parent, GameScene& gs,
                   online::OnlineController* c) {
    Node* card = nullptr;
    Node* panel = Panel(textures, parent, "NicknamePanel", {880, 760}, &card);
    TextChild(card, "Title", {800, 90}, {0, 290}, texts::kNicknameTitle, 56, kText);
    Node* field = Centred(card, "Field", {720, 130}, {0, 130});
    PaintRounded(textures, field, kButtonRadius, kButtonColor, false);
    // Where the page lays its input element.
    gs.controls["nicknamefield"] = field;
    // At 660 wide in a 720-wide field, the left-aligned text starts 30 units in from the box's
    // edge, clear of its rounded corners at mid-height.
    Node* text = Centred(field, "Text", {660, 130});
    c->views.nicknameField = Text(text, "", 46, kText, false, engine::TextAlign::MiddleLeft);
    c->views.nicknameRule = TextChild(card, "Rule", {800, 60}, {0, 20}, "", 30, kMutedText, false);
    c->views.nicknameOk = HudButton(textures, card, "Ok", {560, 120}, {0, -130}, texts::kOk,
                                    kAccent, [c] { c->ConfirmNickname(); });
    gs.controls["nicknameok"] = c->views.nicknameOk;
    gs.controls["nicknamecancel"] =
        HudButton(textures, card, "Later", {560, 100}, {0, -270}, texts::kLater, kDecline,
                  [c] { c->CancelNickname(); });
    c->views.nicknamePanel = panel;
}

// The rows are built once, empty and hidden, and are meant to be refilled instead of recreated.
// The loop lays 26 slots of 44 units: 20 top rows, the gap, then 5 rows for the player's
// surroundings. The last slot sits at 470 - 25 * 44 = -630 and ends at -652, above the lower
// buttons, whose tops are at -700. More or taller rows would use up that space.
void BuildRanks(engine::TextureRegistry& textures, Node* parent, GameScene& gs,
                online::OnlineController* c) {
    constexpr float kRowHeight = 44;
    constexpr float kFirstRowY = 470;
    constexpr size_t kTop = 20, kNear = 5;
    Node* card = nullptr;
    Node* panel = Panel(textures, parent, "RanksPanel", {960, 1700}, &card);
    TextChild(card, "Title", {800, 90}, {0, 770}, texts::kRanksTitle, 56, kText);
    // The starting colours show the daily tab as the chosen one, accent against grey. Both tabs
    // also go into the views, so the controller can reach them when the choice changes.
    c->views.ranksTabDaily = HudButton(textures, card, "TabDaily", {400, 100}, {-210, 660},
                                       texts::kTabDaily, kAccent, [c] { c->ShowRanks("daily"); });
    c->views.ranksTabAll = HudButton(textures, card, "TabAll", {400, 100}, {210, 660},
                                     texts::kTabAll, kButtonColor, [c] { c->ShowRanks("all"); });
    gs.controls["ranksdaily"] = c->views.ranksTabDaily;
    gs.controls["ranksall"] = c->views.ranksTabAll;
    c->views.ranksSummary =
        TextChild(card, "Summary", {880, 60}, {0, 555}, "", 34, kScoreGold, true);
    // Tells the controller where the list splits. The gap has no entry in views.rows, so indices 0
    // to 19 are the top rows and 20 to 24 the ones below the gap: rows[20] comes from slot 21, at
    // y = 470 - 21 * 44 = -454.
    c->views.topRows = kTop;
    for (size_t i = 0; i < kTop + 1 + kNear; ++i) {
        const float y = kFirstRowY - kRowHeight * static_cast<float>(i);
        if (i == kTop) {
            // TextChild returns the label, so its node is fetched to have something to switch on
            // and off. The gap is needed just when rows below it are shown.
            c->views.rowsGap =
                TextChild(card, "Gap", {880, kRowHeight}, {0, y}, "· · ·", 34, kMutedText, false)
                    ->node();
            c->views.rowsGap->SetActive(false);
            continue;
        }
        online::OnlineViews::Row row;
        row.node = Centred(card, "Row", {880, kRowHeight}, {0, y});
        // Added before the texts so that it lies behind them. Its radius of 20 fits the 44-unit
        // row, as the two corners take 40. The row node is what gets hidden below; the highlight
        // has an active flag of its own, to be set when the row is filled.
        row.highlight = Stretched(row.node, "Highlight");
        PaintRounded(textures, row.highlight, 20, kAccent);
        // The three columns share the row's 880 units without touching: rank from -420 to -300,
        // name from -270 to 210, score from 220 to 420. Widening one means moving its neighbour.
        // Rank and score are right-aligned so that their digits line up.
        row.rank = Text(Centred(row.node, "Rank", {120, kRowHeight}, {-360, 0}), "", 32, kMutedText,
                        true, engine::TextAlign::MiddleRight);
        row.name = Text(Centred(row.node, "Name", {480, kRowHeight}, {-30, 0}), "", 32, kText,
                        false, engine::TextAlign::MiddleLeft);
        row.score = Text(Centred(row.node, "Score", {200, kRowHeight}, {320, 0}), "", 32,
                         kScoreGold, true, engine::TextAlign::MiddleRight);
        row.node->SetActive(false);
        c->views.rows.push_back(row);
    }
    // The message occupies y from 0 to 120, the same space as the rows with indices 8 to 11, so it
    // reads clearly when those rows are hidden or empty.
    c->views.ranksStatus =
        TextChild(card, "Status", {880, 120}, {0, 60}, "", 40, kMutedText, false);
    gs.controls["ranksrefresh"] =
        HudButton(textures, card, "Refresh", {400, 110}, {-210, -755}, texts::kRefresh,
                  kButtonColor, [c] { c->RefreshRanks(); });
    gs.controls["rankclose"] = HudButton(textures, card, "Close", {400, 110}, {210, -755},
                                         texts::kClose, kAccent, [c] { c->CloseRanks(); });
    c->views.ranksPanel = panel;
}

// One panel serves several questions: title, body and the yes caption start empty, and the
// controller writes them before showing it. The answers come back through ConfirmYes and
// ConfirmNo, so the controller has to remember which question is open.
void BuildConfirm(engine::TextureRegistry& textures, Node* parent, GameScene& gs,
                  online::OnlineController* c) {
    Node* card = nullptr;
    Node* panel = Panel(textures, parent, "OnlineConfirmPanel", {860, 760}, &card);
    c->views.confirmTitle = TextChild(card, "Title", {800, 90}, {0, 280}, "", 56, kText);
    c->views.confirmBody = TextChild(card, "Body", {800, 260}, {0, 95}, "", 36, kMutedText, false);
    Node* yes = HudButton(textures, card, "Yes", {560, 120}, {0, -140}, "", Color::Hex(0xB8404F),
                          [c] { c->ConfirmYes(); });
    // HudButton returns the button's node, so its label is looked up by the child name "Caption".
    // The result of Find is used directly, which ties this line, and the same lookup in
    // BuildDaily, to that name.
    c->views.confirmYesCaption = yes->Find("Caption")->GetComponent<engine::Label>();
    gs.controls["confirmyes"] = yes;
    gs.controls["confirmno"] = HudButton(textures, card, "No", {560, 100}, {0, -280},
                                         texts::kCancel, kDecline, [c] { c->ConfirmNo(); });
    c->views.confirmPanel = panel;
}

// Builds a fixed grid of 42 cells that the controller fills for the month on show. Six weeks are
// needed: a 31-day month starting on a Sunday has 6 empty cells before it and takes 6 + 31 = 37,
// more than five rows hold.
void BuildDaily(engine::TextureRegistry& textures, Node* parent, GameScene& gs,
                online::OnlineController* c) {
    constexpr float kCell = 104;
    Node* card = nullptr;
    Node* panel = Panel(textures, parent, "DailyPanel", {900, 1520}, &card);
    TextChild(card, "Title", {800, 90}, {0, 680}, texts::kDailyTitle, 56, kText);
    c->views.dailyDate = TextChild(card, "Date", {800, 50}, {0, 605}, "", 32, kMutedText, false);
    c->views.dailyMonth = TextChild(card, "Month", {800, 60}, {0, 530}, "", 42, kText);
    // Subtracting 3 puts the middle column at x = 0 and the outer ones at -312 and 312. The day
    // cells below use the same formula, which keeps the headings over their columns.
    for (int d = 0; d < 7; ++d)
        TextChild(card, "Weekday", {kCell, 50}, {(static_cast<float>(d) - 3) * kCell, 460},
                  texts::kWeekdays[d], 30, kMutedText, false);
    for (int i = 0; i < 42; ++i) {
        const float x = (static_cast<float>(i % 7) - 3) * kCell;
        // Integer division gives the week, so rows go down by one cell for every seven days. Cell
        // 0 is at (-312, 380) and cell 41 at (312, 380 - 5 * 104 = -140).
        const float y = 380 - static_cast<float>(i / 7) * kCell;
        Node* day = Centred(card, "Day", {kCell, kCell}, {x, y});
        // Disc, ring and number are added in this order so that the number ends up on top. The
        // ring is 92 wide and the disc 84, so both marks can be seen on a day that is today and
        // already played.
        Node* played = Centred(day, "Played", {84, 84});
        Paint(played, kDayDisc, kAccent);
        played->SetActive(false);
        Node* today = Centred(day, "Today", {92, 92});
        Paint(today, kDayRing, kScoreGold);
        today->SetActive(false);
        // The four vectors run in parallel: index i means the same cell in dailyDayNumbers,
        // dailyDays, dailyDayPlayed and dailyDayToday. A cell has to be pushed to all of them or
        // the later ones shift.
        c->views.dailyDayNumbers.push_back(
            TextChild(day, "Number", {kCell, kCell}, {}, "", 34, kText, false));
        c->views.dailyDays.push_back(day);
        c->views.dailyDayPlayed.push_back(played);
        c->views.dailyDayToday.push_back(today);
    }
    c->views.dailyStreak = TextChild(card, "Streak", {800, 70}, {0, -270}, "", 46, kScoreGold);
    c->views.dailyNext = TextChild(card, "Next", {820, 50}, {0, -345}, "", 32, kMutedText, false);
    c->views.dailyNote = TextChild(card, "Note", {820, 50}, {0, -405}, "", 30, kMutedText, false);
    Node* start = HudButton(textures, card, "Start", {560, 120}, {0, -520}, "", kAccent,
                            [c] { c->StartDaily(); });
    c->views.dailyStartCaption = start->Find("Caption")->GetComponent<engine::Label>();
    gs.controls["dailystart"] = start;
    gs.controls["dailyclose"] = HudButton(textures, card, "Close", {560, 100}, {0, -660},
                                          texts::kClose, kDecline, [c] { c->CloseDaily(); });
    c->views.dailyPanel = panel;
}

// A small round-ended button with a short caption, hidden until its controller shows it; its
// tap area keeps a finger's size.
Node* Chip(engine::TextureRegistry& textures, Node* parent, const char* name, Vec2 size, Vec2 pos,
           const char* caption, std::function<void()> onClick) {
    Node* chip = Centred(parent, name, size, pos);
    // A radius of 38 is half of the 76-unit height both callers pass, which is what makes the ends
    // fully round. A chip of another height needs another radius.
    PaintRounded(textures, chip, 38, kButtonColor, true);
    TextChild(chip, "Caption", size, {}, caption, 30, kText);
    kit::HitArea(chip, size);
    chip->AddComponent<engine::Button>()->onClick = std::move(onClick);
    chip->SetActive(false);
    return chip;
}

// The game-over card's rank line and its way to the rankings, shown only with the rankings on
// or after a daily game. The line gets a band of its own: the card grows by it, what stands
// above moves up and the restart button down, and all goes back when the line goes.
void BuildFinishParts(engine::TextureRegistry& textures, GameScene& gs,
                      online::OnlineController* c) {
    // The added height is split in two: the card grows by 80, and what stands on it moves by 40,
    // up or down. That opens a band for the line in the middle while the margins at the card's
    // edges stay as they were.
    constexpr float kRoom = 80;
    // Without a finish layer or its card nothing is built here, and finishLine, finishRanks and
    // finishRoom are left unassigned.
    if (!gs.panels.finish) return;
    Node* card = gs.panels.finish->Find("Card");
    if (!card) return;
    Node* restart = card->Find("Restart");
    // The size at build time is the baseline for finishRoom, so the card needs its final size
    // before this runs.
    const Vec2 cardSize = card->sizeDelta();
    // Halfway between the stage line and the restart button once they have moved apart.
    constexpr float kLineY = -200;
    engine::Label* line =
        TextChild(card, "RankLine", {cardSize.x - 60, 56}, {0, kLineY}, "", 34, kScoreGold);
    line->node()->SetActive(false);
    c->views.finishLine = line;
    Node* ranks = Chip(textures, card, "Ranks", {180, 76}, {280, 380}, texts::kFinishRanks,
                       [c] { c->ShowRanks(); });
    c->views.finishRanks = ranks;
    gs.controls["finishranks"] = ranks;
    struct Placed {
        Node* node;
        Vec2 at;
    };
    std::vector<Placed> placed;
    // Records the resting places once. The ranks chip is already a child by now, so it moves with
    // the rest; the line, Face and Shadow are skipped, so finishRoom does not shift them. Children
    // added to the card later are not in the list and would stay put.
    for (const auto& child : card->children())
        if (child.get() != line->node() && child->name != "Face" && child->name != "Shadow")
            placed.push_back({child.get(), child->anchoredPosition()});
    // Sets positions from the recorded ones instead of adding to the current ones, so repeated
    // calls with the same value change nothing further and false restores the exact layout. If the
    // card has no Restart child, no entry matches and they all move up. The list is copied into
    // the lambda, but its node pointers are borrowed.
    c->views.finishRoom = [card, cardSize, restart, placed](bool room) {
        const float shift = room ? kRoom * 0.5f : 0;
        card->SetSizeDelta({cardSize.x, cardSize.y + (room ? kRoom : 0)});
        for (const Placed& p : placed)
            p.node->SetAnchoredPosition({p.at.x, p.at.y + (p.node == restart ? -shift : shift)});
    };
}

// The way to the daily board on the stage map: a chip on the title's row, between the title and
// the gear; shown once the tutorial is done and a switch is on.
void BuildDailyChip(engine::TextureRegistry& textures, GameScene& gs, online::OnlineController* c) {
    // The chip's y of 76 equals kStageTitleOffset, which puts it level with the title. It is 184
    // wide and centred at 268, so it covers x from 176 to 360. If the HUD layer or the area is
    // absent, no chip is made and views.dailyChip is not assigned.
    Node* area = gs.hudLayer ? gs.hudLayer->Find("TopStageArea") : nullptr;
    if (!area) return;
    Node* chip = Chip(textures, area, "DailyChip", {184, 76}, {268, 76}, texts::kDailyTitle,
                      [c] { c->ShowDaily(); });
    c->views.dailyChip = chip;
    gs.controls["dailychip"] = chip;
}

}  // namespace

// Expects gs.game to be set, as its members' addresses are taken without a check. The layers, the
// finish card and the flow components are tested before use, so a scene that lacks one of them
// loses just that connection.
void BuildOnline(engine::Scene& scene, GameScene& gs, Node* canvasRoot) {
    engine::TextureRegistry& textures = scene.textures();
    RegisterTextures(textures);
    Node* panels = gs.panelLayer ? gs.panelLayer : canvasRoot;

    // The controller's node is owned locally until the last line hands it to the canvas. Moving
    // the unique_ptr does not move the node, so the pointer c captured by the lambdas stays good.
    auto node = std::make_unique<Node>("Online");
    auto* c = node->AddComponent<online::OnlineController>();
    c->serviceBase = online::ScoreService::BaseOf(LeaderboardClient::DefaultBaseUrlSetting());
    c->localData = &gs.game->localData;
    c->stateManager = &gs.game->stateManager;
    c->scoreController = gs.scoreController;
    c->gameController = gs.gameController;
    c->keeper = gs.gameKeeper;
    if (gs.panels.finish) c->finishLayer = gs.panels.finish->GetComponent<GameFinishLayer>();
    if (SoundManager* sound = gs.soundManager)
        c->clickSound = [sound] { sound->PlaySound(SoundClip::OpenPanel); };

    BuildConsent(textures, panels, gs, c);
    BuildNickname(textures, panels, gs, c);
    BuildRanks(textures, panels, gs, c);
    BuildDaily(textures, panels, gs, c);
    // Over the others: it asks about what they started.
    BuildConfirm(textures, panels, gs, c);
    BuildFinishParts(textures, gs, c);
    BuildDailyChip(textures, gs, c);

    // The settings' controls.
    GameScene::SettingsOnline& s = gs.settingsOnline;
    c->views.rankingSwitch = s.ranking;
    c->views.accountRow = s.account;
    c->views.accountName = s.accountName;
    // Appends a listener, so others on the switch keep working. The click helper below does the
    // opposite and replaces a button's onClick.
    if (s.ranking) s.ranking->onStateChange.push_back([c](bool on) { c->OnRankingSwitch(on); });
    // Does nothing for a null node or one without a Button, so the calls below need no checks of
    // their own.
    auto click = [](Node* n, std::function<void()> f) {
        if (n)
            if (auto* b = n->GetComponent<engine::Button>()) b->onClick = std::move(f);
    };
    click(s.daily, [c] { c->ShowDaily(); });
    click(s.ranks, [c] { c->ShowRanks(); });
    click(s.rename, [c] { c->ShowNickname(); });
    click(s.remove, [c] { c->AskDelete(); });

    // The flow asks as each new game begins; the score tells when a game ends.
    if (LevelManager* flow = gs.levelManager) {
        // These three slots let the flow ask the controller as a game begins. Plain assignment
        // replaces whatever they held before.
        flow->takeParkedGame = [c] { return c->TakeParkedGame(); };
        flow->takeGameSeed = [c] { return c->TakeGameSeed(); };
        flow->parkedResumed = [c] { c->OnParkedResumed(); };
        // Runs the other way, from controller to flow. It returns a pointer into the flow, not a
        // copy, and looks it up at each call, so it refers to the game that is current at that
        // moment.
        c->gameRecord = [flow] { return &flow->CurrentGame(); };
    }
    if (GameController* board = gs.gameController) {
        // The controller starts games through the board, and the board's signals report back: a
        // deal refreshes the daily chip, and a restart tells the controller that the running game
        // was given up.
        c->startNewGame = [board] { board->RestartGame(); };
        board->dealt.Connect(c, [c] { c->RefreshDailyChip(); });
        board->restartStarted.Connect(c, [c] { c->OnGameAbandoned(); });
    }
    // Score and stage are read when the signal fires, not when it is connected, so the controller
    // gets the final values. The signal's own bool is ignored.
    if (ScoreController* scoring = gs.scoreController)
        scoring->gameOver.Connect(
            c, [c, scoring](bool) { c->OnGameOver(scoring->Score(), scoring->Stage()); });
    if (SettingPanel* settings = gs.settingPanel)
        c->closeSettings = [settings] {
            // The controller can ask for this at any time, so a panel that is not shown is left
            // alone.
            if (settings->IsShown()) settings->Close();
        };
    gs.online = c;
    canvasRoot->AddChild(std::move(node));
}

}  // namespace game
