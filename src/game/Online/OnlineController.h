// OnlineController.h: the player's side of the score service and the daily board: the rankings
// switch and its consent, the nickname, a run for every normal game, the queue of finished games
// sent when the service can be reached, the rankings panel, and the daily board with its calendar.
// With both switches off it reads nothing but whether the player file exists, and sends nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "game/Keep/KeptBoard.h"
#include "game/Online/PlayerFile.h"
#include "game/Online/ScoreService.h"
#include "game/Rules/GameRecord.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace game {

class GameController;
class GameFinishLayer;
class GameKeeper;
class GameLocalDataManager;
class GameStateManager;
class ScoreController;
class SwitchButton;

namespace online {

// What a game in play counts as.
enum class GameKind { Normal, Daily, DailyPractice };

// The nodes and labels the controller fills in; built by BuildOnline (OnlineScene.cpp).
struct OnlineViews {
    engine::Node* consentPanel = nullptr;
    engine::Node* nicknamePanel = nullptr;
    engine::Label* nicknameField = nullptr;
    engine::Label* nicknameRule = nullptr;
    engine::Node* nicknameOk = nullptr;
    engine::Node* ranksPanel = nullptr;
    engine::Label* ranksStatus = nullptr;   // loading, empty, offline, error
    engine::Label* ranksSummary = nullptr;  // the player's rank on the board shown
    engine::Node* ranksTabDaily = nullptr;  // highlighted while its board is shown
    engine::Node* ranksTabAll = nullptr;
    struct Row {
        engine::Node* node = nullptr;
        engine::Node* highlight = nullptr;
        engine::Label* rank = nullptr;
        engine::Label* name = nullptr;
        engine::Label* score = nullptr;
    };
    std::vector<Row> rows;  // the top rows, then a gap, then the rows around the player
    engine::Node* rowsGap = nullptr;
    size_t topRows = 20;
    engine::Node* confirmPanel = nullptr;
    engine::Label* confirmTitle = nullptr;
    engine::Label* confirmBody = nullptr;
    engine::Label* confirmYesCaption = nullptr;
    engine::Node* dailyPanel = nullptr;
    engine::Label* dailyDate = nullptr;
    engine::Label* dailyMonth = nullptr;
    std::vector<engine::Node*> dailyDays;  // 42 cells, Monday first
    std::vector<engine::Label*> dailyDayNumbers;
    std::vector<engine::Node*> dailyDayPlayed;
    std::vector<engine::Node*> dailyDayToday;
    engine::Label* dailyStreak = nullptr;
    engine::Label* dailyNext = nullptr;
    engine::Label* dailyStartCaption = nullptr;
    engine::Label* dailyNote = nullptr;
    // Settings.
    SwitchButton* rankingSwitch = nullptr;
    engine::Node* accountRow = nullptr;
    engine::Label* accountName = nullptr;
    // The game-over card.
    engine::Label* finishLine = nullptr;
    engine::Node* finishRanks = nullptr;
    // Makes room on the card for the rank line (true) or gives the card back its own layout.
    std::function<void(bool)> finishRoom;
    // The stage map's daily control.
    engine::Node* dailyChip = nullptr;
};

class OnlineController : public engine::Behaviour {
  public:
    // Seconds between tries while the service cannot be reached.
    static constexpr float kRetrySeconds = 30;

    OnlineViews views;
    // Set by the scene builder.
    GameLocalDataManager* localData = nullptr;
    GameStateManager* stateManager = nullptr;
    ScoreController* scoreController = nullptr;
    GameController* gameController = nullptr;
    GameKeeper* keeper = nullptr;
    GameFinishLayer* finishLayer = nullptr;
    // The record of the game in play as the rules took it (its seed and moves).
    std::function<rules::GameRecord*()> gameRecord;
    // Starts a new normal game at once, ending the one in play without asking.
    std::function<void()> startNewGame;
    // Closes the settings panel if it is up (the daily board starts from it).
    std::function<void()> closeSettings;
    // Plays the panels' sounds.
    std::function<void()> clickSound;

    std::string serviceBase;  // the service's root, e.g. "http://127.0.0.1:3000"

    // ------------------------------------------------------------ switches and panels
    // The switch in the settings: on opens the consent panel (nothing is sent before Agree).
    void OnRankingSwitch(bool on);
    void AgreeRanking();
    void CancelRanking();
    // The nickname panel, for a first name or a change.
    void ShowNickname();
    // The text typed so far (the keyboard's or the automation's); checked as it comes.
    void TypeNickname(const std::string& text);
    void ConfirmNickname();
    void CancelNickname();
    // The rankings panel on the daily board ("daily") or all time ("all").
    void ShowRanks(const std::string& which = "");
    void RefreshRanks();
    void CloseRanks();
    // "删除我的数据": asks first.
    void AskDelete();
    void ConfirmYes();
    void ConfirmNo();
    // The daily board's panel (calendar, streak, the time to the next board).
    void ShowDaily();
    void CloseDaily();
    // Deals today's board, asking first when a normal game is in play and would be lost.
    void StartDaily();

    // ------------------------------------------------------------ heard from the game
    // A new normal game is about to be dealt: the seed it is dealt from, if it has one (a run's
    // or today's daily board's). Asked by the flow.
    std::optional<uint32_t> TakeGameSeed();
    // A game parked while the daily board was played, to go on with; asked by the flow.
    std::optional<KeptBoard> TakeParkedGame();
    // The parked game is back on the board: its moves so far are its own again, so it can
    // still be ranked (within this launch; a relaunch resumes it as a kept game, unranked).
    void OnParkedResumed();
    void OnGameOver(int32_t score, int32_t stage);
    void OnGameAbandoned();
    // The stage map's way to the daily board shows once the tutorial is done and a switch is on.
    void RefreshDailyChip();
    // The program regained the network or the page came back: try again now.
    void Retry();

    // ------------------------------------------------------------ read by automation and tests
    bool Active() const { return exists_; }  // a switch has ever been turned on
    const PlayerFile& File() const { return file_; }
    GameKind Kind() const { return kind_; }
    std::string Today() const;
    int Streak() const;
    const std::string& RanksState() const { return ranksState_; }
    const std::string& FinishLineText() const;
    bool Busy() const { return busy_; }
    std::string shownBoard;  // the board the rankings panel shows
    struct ShownRow {
        int64_t rank = 0;
        std::string nickname;
        int64_t score = 0;
        bool me = false;
    };
    // The rows the panel shows, in order: the top, then those around the player.
    const std::vector<ShownRow>& ShownRows() const { return shownRows_; }

    void Awake() override;
    void Start() override;
    bool WantsUpdate() const override { return false; }

  private:
    void Load();
    void Save();
    // One step of what is owed to the service, then the next once it is answered.
    void Pump();
    void Sent(const Answer& a);
    void Offline(const Answer& a);
    void ShowPanel(engine::Node* panel, bool on);
    void FillRanks();
    void FillDaily();
    void FillAccount();
    void SetFinishLine(const std::string& text);
    void OnFinished(const Finish& f, const Answer& a);
    void ForgetPlayer();
    void StartAgain();
    ScoreService Service() const;
    engine::Routine RetryLater();

    PlayerFile file_;
    bool exists_ = false;
    bool loaded_ = false;
    bool busy_ = false;
    bool retrying_ = false;
    bool online_ = true;
    GameKind kind_ = GameKind::Normal;
    bool dailyNext_ = false;  // the next deal is today's daily board
    std::string dailyDate_;   // the date of the daily game in play
    std::string draft_;
    std::string nicknameRefused_;  // the service's reason, while the refused name stands
    bool firstName_ = false;       // the nickname panel follows consent
    enum class Confirm { None, Delete, EndGame } confirm_ = Confirm::None;
    // The rankings panel's answers.
    int ranksPending_ = 0;
    int ranksAsked_ = 0;  // a refresh makes older answers stale
    std::string ranksState_;
    nlohmann::json top_, around_, me_;
    bool ranksFailed_ = false, ranksOffline_ = false;
    std::string finishLine_;
    std::vector<ShownRow> shownRows_;
    std::optional<rules::GameRecord> parkedRecord_;
    bool parkedBack_ = false;
    bool deleting_ = false;
};

}  // namespace online
}  // namespace game
