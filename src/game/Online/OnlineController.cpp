// OnlineController.cpp: the rankings' and the daily board's flow; every request is one call of
// the engine's HTTP service, answered on a later frame, so nothing here ever waits.
#include "game/Online/OnlineController.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Services.h"
#include "engine/TextInput.h"
#include "engine/UI.h"
#include "game/GameData/GameLocalDataManager.h"
#include "game/GameStateManager.h"
#include "game/Keep/GameKeeper.h"
#include "game/Online/DailyCalendar.h"
#include "game/Online/Nickname.h"
#include "game/Online/WallClock.h"
#include "game/Rules/DailySeed.h"
#include "game/Rules/Replay.h"
#include "game/ScoreController.h"
#include "game/UI/GameFinishLayer.h"
#include "game/Widget/SwitchButton.h"
#include "game/scene/HudTheme.h"

namespace game::online {

using Json = nlohmann::json;

namespace texts {
// Also a state marker: Offline and OnGameOver compare finishLine_ with this text to tell that a
// score is still on its way, so no other finish line may read the same.
inline constexpr const char* kSending = "正在发送成绩…";                     // "sending the score"
inline constexpr const char* kWillSend = "联网后将发送成绩";                 // "sent once online"
inline constexpr const char* kNotRanked = "本局开始时没有网络，不计入排行";  // "began offline"
inline constexpr const char* kPractice = "练习局 · 不计入排行";              // "practice"
inline constexpr const char* kKeptHere = "每日挑战成绩已保存在本机";         // "kept on the device"
inline constexpr const char* kRefusedPrefix = "成绩未被接受：";              // "not accepted: "
inline constexpr const char* kTypeName = "输入昵称";                         // "type a nickname"
// The 16 is written out here and in TypeNickname's counter, so both must change together with
// kNicknameMaxChars.
inline constexpr const char* kNameRule = "1-16 个字，不含控制字符或不可见字符";
inline constexpr const char* kLoading = "加载中…";
inline constexpr const char* kEmpty = "还没有人上榜，来做第一个吧";
inline constexpr const char* kOffline = "离线中 · 联网后点“刷新”";
inline constexpr const char* kError = "暂时无法读取排行榜，请稍后刷新";
inline constexpr const char* kNoScoreYet = "你在这里还没有成绩";
inline constexpr const char* kDeleteTitle = "删除我的数据？";
inline constexpr const char* kDeleteBody =
    "服务器上的昵称、成绩和对局记录\n将全部删除，本机也会忘记你的编号。\n此操作无法撤销。";
inline constexpr const char* kDeleteYes = "删除";
inline constexpr const char* kDeleteOffline = "没有网络，数据尚未删除。\n请联网后再试。";
inline constexpr const char* kEndTitle = "结束当前对局？";
inline constexpr const char* kEndBody =
    "开始每日挑战会结束当前对局，\n当前进度不会保存。\n（开启“保留进度”可以保留它）";
inline constexpr const char* kEndYes = "结束并开始";
inline constexpr const char* kStart = "开始挑战";
inline constexpr const char* kAgain = "再练一局";
}  // namespace texts

namespace {

// The room the settings' account row gives the nickname (SettingsScene.cpp), and a row of the
// rankings panel (OnlineScene.cpp).
constexpr float kAccountNameWidth = 510;
constexpr float kRowNameWidth = 470;
// The largest size a row uses. 470 / 32 is about 14.7 ems, so fourteen CJK characters keep it,
// while sixteen drop to about 29.4.
constexpr float kRowNameSize = 32;

// A text's width in font sizes: a CJK character takes one, capitals about 0.75, other Latin
// letters and digits about 0.6.
float Ems(const std::string& text) {
    // Only lead bytes are looked at, to step from character to character. "Li" and one CJK
    // character give 0.75 + 0.6 + 1 = 2.35. A sequence cut off at the end just carries i past the
    // size and ends the loop.
    float ems = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ems += len >= 3 ? 1.0f : (c >= 'A' && c <= 'Z') ? 0.75f : 0.6f;
        i += len;
    }
    return ems;
}

// The size at which a name fills at most `width`, between `least` and `most`.
float FittedSize(const std::string& name, float width, float least, float most) {
    // The floor of one em keeps an empty name from dividing by zero. The clamp wins over the fit:
    // sixteen CJK characters plus the "not accepted" suffix are 21.8 ems, 510 / 21.8 is about
    // 23.4, and FillAccount still gets 24.
    return std::clamp(width / std::max(Ems(name), 1.0f), least, most);
}

std::string Thousands(int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 breaks with 6 and
        // 3 left. The test of i keeps 123456 from starting with one.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

std::string RankLine(const Rank& r) {
    std::string line = "第 " + Thousands(r.rank) + " 名";
    // A player count of 0 means it is not known yet. OnFinished first shows the line without it
    // and adds it when the reply of Me arrives.
    if (r.players > 0) line += " · 共 " + Thousands(r.players) + " 人";
    return line;
}

int64_t IntOf(const Json& j, const char* key, int64_t fallback = 0) {
    if (!j.is_object()) return fallback;
    auto it = j.find(key);
    // A missing key, a fraction or a string gives the fallback. Callers lean on this by reading a
    // rank of 0 as no rank, also while me_ is still null.
    return it != j.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

std::string StringOf(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const Json& Entries(const Json& j) {
    // Static, because the function returns a reference: the empty list has to outlive the call.
    // Otherwise the result points into j and is good only as long as j is unchanged.
    static const Json kNone = Json::array();
    if (j.is_array()) return j;
    if (!j.is_object()) return kNone;
    auto it = j.find("entries");
    return it != j.end() && it->is_array() ? *it : kNone;
}

void SetText(engine::Label* l, const std::string& text) {
    if (l) l->text = text;
}

void SetShown(engine::Node* n, bool on) {
    // Acts only on a change, so filling a panel again does not activate nodes that are already
    // active.
    if (n && n->activeSelf() != on) n->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- life

void OnlineController::Awake() {
    Load();
}

void OnlineController::Start() {
    // A daily game that was in play when the program closed keeps its kind and its own date, so a
    // score reached after midnight still counts for the day the game was begun.
    if (file_.playing == "daily" || file_.playing == "practice") {
        kind_ = file_.playing == "daily" ? GameKind::Daily : GameKind::DailyPractice;
        dailyDate_ = file_.playingDate;
    }
    FillAccount();
    RefreshDailyChip();
    if (file_.ranking) Pump();
}

void OnlineController::Load() {
    if (loaded_) return;
    loaded_ = true;
    engine::IFiles& files = *engine::Svc().files;
    const std::string path =
        engine::IFiles::Join(files.PersistentDataPath(), PlayerFile::kFileName);
    if (!files.Exists(path)) return;
    // One byte more than the limit is asked for, so that a file over the limit can be told from
    // one exactly at it.
    std::optional<std::string> text = files.ReadAtMost(path, PlayerFile::kMaxBytes + 1);
    std::optional<PlayerFile> parsed = text ? PlayerFile::FromJson(*text) : std::nullopt;
    if (!parsed) {
        // Kept for whoever wants to look; the player starts again with the switches off.
        files.Rename(path, path + ".corrupt");
        engine::LogWarning(std::string(PlayerFile::kFileName) +
                           " could not be read; kept as online.json.corrupt");
        return;
    }
    file_ = std::move(*parsed);
    exists_ = true;
}

void OnlineController::Save() {
    // From here on there is a file. TakeGameSeed and OnGameAbandoned check this flag, so a player
    // who never used the rankings or the daily board gets no file just by playing.
    exists_ = true;
    engine::IFiles& files = *engine::Svc().files;
    const std::string path =
        engine::IFiles::Join(files.PersistentDataPath(), PlayerFile::kFileName);
    if (!files.WriteAllTextAtomic(path, file_.ToJson()))
        engine::LogWarning(std::string("Could not save ") + PlayerFile::kFileName);
}

ScoreService OnlineController::Service() const {
    // Built from file_ at each use, so a request made after registering carries the new secret.
    ScoreService s;
    s.base = serviceBase;
    s.secret = file_.secret;
    return s;
}

std::string OnlineController::Today() const {
    return rules::IsoDateOf(TheWallClock().Now());
}

int OnlineController::Streak() const {
    return online::Streak(file_.dailyPlayed, Today());
}

const std::string& OnlineController::FinishLineText() const {
    return finishLine_;
}

// ---------------------------------------------------------------- the service

void OnlineController::Pump() {
    // One step of a chain with one request out at a time: register, then the nickname, then the
    // front of the queue, then a run for the next game. A good reply goes through Sent, which
    // calls Pump again, until no branch applies. The order matters, as the later steps use the
    // secret that registering brings.
    if (!file_.ranking || busy_ || deleting_) return;
    engine::Weak<OnlineController> self(this);
    // Wraps each reply handler. The weak reference drops replies that come after the controller is
    // gone, and busy_ is cleared before f runs because f usually leads back into Pump, which
    // returns at once while busy_ is set.
    auto then = [self](std::function<void(OnlineController&, const Answer&)> f) {
        return [self, f = std::move(f)](const Answer& a) {
            if (OnlineController* c = self.Get()) {
                c->busy_ = false;
                f(*c, a);
            }
        };
    };
    const ScoreService svc = Service();
    if (!file_.Registered()) {
        busy_ = true;
        svc.Register(then([](OnlineController& c, const Answer& a) {
            const std::string id = StringOf(a.body, "id"), secret = StringOf(a.body, "secret");
            // A success without an id or a secret is of no use and is handled as a failed request,
            // so it is tried again later.
            if (!a.Ok() || id.empty() || secret.empty()) return c.Offline(a);
            c.file_.id = id;
            c.file_.secret = secret;
            // A new id has no name at the service yet; clearing this makes the next Pump send it.
            c.file_.nicknameSent = false;
            c.Save();
            c.Sent(a);
        }));
    } else if (!file_.nicknameSent && !file_.nickname.empty()) {
        busy_ = true;
        svc.SetNickname(
            file_.nickname, then([](OnlineController& c, const Answer& a) {
                if (a.status == 401 || a.status == 404) return c.StartAgain();
                if (a.Refused())
                    engine::LogWarning("the score service refused the nickname: " + a.Reason());
                else if (!a.Ok())
                    return c.Offline(a);
                // A refused name is not sent again; the settings say so, and the nickname
                // panel says why, until the player changes it.
                c.nicknameRefused_ = a.Refused() ? a.ForPlayer() : std::string();
                c.file_.nicknameSent = true;
                c.Save();
                c.FillAccount();
                c.Sent(a);
            }));
    } else if (!file_.queue.empty()) {
        // A copy, not a reference: the queue can change while the request is out, and the reply
        // compares its front with this copy to find out whether it is still the same game.
        const Finish f = file_.queue.front();
        busy_ = true;
        if (f.run.empty()) {
            // A daily game played without a run: the day's seed is known, so its run is asked
            // for now and the game goes with it.
            svc.StartRun(f.board, then([f](OnlineController& c, const Answer& a) {
                             const std::string run = StringOf(a.body, "run");
                             if (a.Ok() && !run.empty()) {
                                 // The run is stored only if the same game still stands in front.
                                 // It is saved at once, so a restart does not ask for another, and
                                 // the Pump that follows finds the run filled in and sends the
                                 // game.
                                 if (!c.file_.queue.empty() && c.file_.queue.front() == f) {
                                     c.file_.queue.front().run = run;
                                     c.Save();
                                 }
                                 return c.Sent(a);
                             }
                             // Without a usable answer the game stays in the queue for the retry.
                             // A refusal goes to OnFinished, which drops the game, so it cannot
                             // block those behind it.
                             if (!a.Refused()) return c.Offline(a);
                             c.OnFinished(f, a);
                         }));
        } else {
            svc.FinishRun(f.run, f.moves, f.score, f.stage,
                          then([f](OnlineController& c, const Answer& a) {
                              // A lost connection leaves the game in front to be sent again;
                              // success and refusal both end in OnFinished, which takes it off the
                              // queue.
                              if (!a.Ok() && !a.Refused()) return c.Offline(a);
                              c.OnFinished(f, a);
                          }));
        }
    } else if (!file_.nextRun) {
        busy_ = true;
        svc.StartRun("all", then([](OnlineController& c, const Answer& a) {
                         const std::string run = StringOf(a.body, "run");
                         if (!a.Ok() || run.empty()) {
                             // A refusal starts no retry timer and does not call Pump, which would
                             // ask again immediately. The next Pump from elsewhere, such as a new
                             // game or Retry, asks once more.
                             if (a.Refused()) {
                                 engine::LogWarning("the score service gave no run: " + a.Reason());
                                 return;
                             }
                             return c.Offline(a);
                         }
                         Run r;
                         r.id = run;
                         r.board = "all";
                         r.seed = static_cast<uint32_t>(IntOf(a.body, "seed"));
                         r.rules = static_cast<int>(IntOf(a.body, "rules"));
                         c.file_.nextRun = r;
                         c.Save();
                         c.Sent(a);
                     }));
    }
}

void OnlineController::Sent(const Answer&) {
    online_ = true;
    Pump();
}

void OnlineController::Offline(const Answer& a) {
    // A 401 is an answer, not a lost connection: waiting would not help, so the player is
    // registered anew.
    if (a.status == 401) return StartAgain();
    online_ = false;
    // Only the "sending" line is replaced; a rank or a refusal already on the card stays.
    if (finishLine_ == texts::kSending) SetFinishLine(texts::kWillSend);
    // One timer at most: a Retry that fails while the timer is running must not start a second
    // one.
    if (!retrying_) StartRoutine(RetryLater());
}

engine::Routine OnlineController::RetryLater() {
    retrying_ = true;
    co_await engine::Wait::Seconds(kRetrySeconds);
    // Cleared before Pump, so that another failure can start the next wait.
    retrying_ = false;
    Pump();
}

void OnlineController::Retry() {
    Pump();
}

void OnlineController::OnFinished(const Finish& f, const Answer& a) {
    // Removed only if it is still the game that was sent; StartAgain or ForgetPlayer may have
    // emptied the queue in the meantime.
    if (!file_.queue.empty() && file_.queue.front() == f) file_.queue.erase(file_.queue.begin());
    // A successful reply can still carry the status "rejected", so both have to be checked before
    // a rank is shown.
    if (a.Ok() && StringOf(a.body, "status") != "rejected") {
        Rank r;
        r.board = f.board;
        r.rank = IntOf(a.body, "rank");
        // The score the service names wins; the one that was sent stands in if the reply has none.
        r.score = static_cast<int32_t>(IntOf(a.body, "score", f.score));
        file_.lastRank = r;
        Save();
        SetFinishLine(RankLine(r));
        // The board's size, for the card's "of N players".
        engine::Weak<OnlineController> self(this);
        // Runs beside the chain without setting busy_, so the next game in the queue does not wait
        // for it.
        Service().Me(f.board, [self, r](const Answer& me) {
            OnlineController* c = self.Get();
            // By now a later game may have set another lastRank, or ForgetPlayer may have cleared
            // it; this player count would then belong to the wrong result.
            if (!c || !me.Ok() || !c->file_.lastRank || !(*c->file_.lastRank == r)) return;
            c->file_.lastRank->players = IntOf(me.body, "players");
            c->Save();
            // r was copied before the count was known, so RankLine(r) is the text shown earlier.
            // If the card says something else by now, it is left alone.
            if (c->finishLine_ == RankLine(r)) c->SetFinishLine(RankLine(*c->file_.lastRank));
        });
    } else {
        // Said once, on the card if it is up, and the game is dropped.
        file_.lastMessage = texts::kRefusedPrefix + a.ForPlayer();
        engine::LogWarning("the score service refused a game: " + a.Reason());
        SetFinishLine(file_.lastMessage);
        file_.lastMessage.clear();
        Save();
    }
    // Reached after a refusal too: the service did answer, so it counts as online and the next
    // game goes out.
    Sent(a);
}

void OnlineController::StartAgain() {
    // The service no longer knows this player (deleted from another device): a new id under the
    // same name. Its runs went with the old one, so the games waiting for them go too.
    engine::LogWarning("the score service no longer knows this player; registering again");
    file_.id.clear();
    file_.secret.clear();
    file_.nicknameSent = false;
    file_.nextRun.reset();
    file_.currentRun.reset();
    file_.parkedRun.reset();
    // Games without a run stay. These are daily games whose run was not to be had at the time, and
    // Pump asks for one under the new id.
    std::erase_if(file_.queue, [](const Finish& f) { return !f.run.empty(); });
    Save();
    Pump();
}

void OnlineController::ForgetPlayer() {
    // The daily fields are lifted out first, because the assignment below replaces the whole file,
    // with the id, secret, nickname and queue.
    const bool daily = file_.daily;
    std::vector<std::string> played = file_.dailyPlayed;
    std::map<std::string, int32_t> best = file_.dailyBest;
    file_ = PlayerFile{};
    // The days played stay: they were never the service's.
    file_.daily = daily;
    file_.dailyPlayed = std::move(played);
    file_.dailyBest = std::move(best);
    Save();
    FillAccount();
}

// ---------------------------------------------------------------- switch, consent, nickname

void OnlineController::ShowPanel(engine::Node* panel, bool on) {
    if (!panel) return;
    if (on && clickSound) clickSound();
    SetShown(panel, on);
}

void OnlineController::OnRankingSwitch(bool on) {
    if (on && !file_.ranking) {
        // Stays off until the player agrees.
        if (views.rankingSwitch) views.rankingSwitch->SetOn(false);
        ShowPanel(views.consentPanel, true);
        return;
    }
    // Switching off only stops Pump from sending. The id, nickname and queued games stay in the
    // file, so agreeing again goes on from there.
    if (!on && file_.ranking) {
        file_.ranking = false;
        Save();
        FillAccount();
    }
}

void OnlineController::AgreeRanking() {
    ShowPanel(views.consentPanel, false);
    // Set before the switch is turned on, so that OnRankingSwitch, if called in turn, finds the
    // ranking on and does not open the consent panel again. Pump below needs it too.
    file_.ranking = true;
    Save();
    if (views.rankingSwitch) views.rankingSwitch->SetOn(true);
    FillAccount();
    firstName_ = file_.nickname.empty();
    if (firstName_) ShowNickname();
    // Registering starts while the nickname panel may still be open. An empty nickname is passed
    // over by Pump and sent once ConfirmNickname has stored one.
    Pump();
}

void OnlineController::CancelRanking() {
    ShowPanel(views.consentPanel, false);
    if (views.rankingSwitch) views.rankingSwitch->SetOn(false);
}

void OnlineController::ShowNickname() {
    ShowPanel(views.nicknamePanel, true);
    TypeNickname(file_.nickname);
    // Has to follow TypeNickname, which writes the rule line itself and would cover the refusal.
    // The next change of the text replaces it with the usual check.
    if (!nicknameRefused_.empty() && views.nicknameRule) {
        views.nicknameRule->text = "服务器未接受：" + nicknameRefused_;  // "the server refused: "
        views.nicknameRule->color = hud::kStamp;
    }
    engine::Weak<OnlineController> self(this);
    if (engine::ITextInput* input = engine::TextInput())
        input->Begin(
            file_.nickname, 4 * 64,
            [self](const std::string& text) {
                if (OnlineController* c = self.Get()) c->TypeNickname(text);
            },
            [self] {
                if (OnlineController* c = self.Get()) c->ConfirmNickname();
            });
}

void OnlineController::TypeNickname(const std::string& text) {
    // The draft is kept as typed, spaces included; ConfirmNickname checks it again and stores the
    // trimmed name.
    draft_ = text;
    const NicknameCheck check = CheckNickname(text);
    if (views.nicknameField) {
        views.nicknameField->text = text.empty() ? texts::kTypeName : text;
        views.nicknameField->color = text.empty() ? hud::kMutedText : hud::kText;
    }
    if (views.nicknameRule) {
        // An empty field fails the check as well, but shows the plain rule with 0/16 instead of an
        // error before anything is typed.
        const bool bad = !check.ok && !text.empty();
        views.nicknameRule->text =
            bad ? check.reason
                : std::string(texts::kNameRule) + " · " + std::to_string(check.chars) + "/16";
        views.nicknameRule->color = bad ? hud::kStamp : hud::kMutedText;
    }
}

void OnlineController::ConfirmNickname() {
    const NicknameCheck check = CheckNickname(draft_);
    if (!check.ok) {
        // TypeNickname shows no error for empty text. A single space is not empty but trims to
        // nothing, so pressing confirm on an empty field brings up "enter a nickname" in the
        // warning colour.
        TypeNickname(draft_.empty() ? std::string(" ") : draft_);
        return;
    }
    // Input is ended only once the name has passed; a bad one leaves the panel open for more
    // typing.
    if (engine::ITextInput* input = engine::TextInput()) input->End();
    ShowPanel(views.nicknamePanel, false);
    // Confirming the same name again counts as a change after a refusal, so that it is sent once
    // more; otherwise an unchanged name causes no request.
    if (check.name != file_.nickname || !nicknameRefused_.empty()) {
        nicknameRefused_.clear();
        file_.nickname = check.name;
        file_.nicknameSent = false;
        Save();
    }
    FillAccount();
    Pump();
}

void OnlineController::CancelNickname() {
    if (engine::ITextInput* input = engine::TextInput()) input->End();
    ShowPanel(views.nicknamePanel, false);
}

void OnlineController::FillAccount() {
    RefreshDailyChip();
    if (views.rankingSwitch) views.rankingSwitch->SetOn(file_.ranking);
    SetShown(views.accountRow, file_.ranking);
    std::string name = file_.nickname.empty() ? std::string("未设置") : file_.nickname;
    if (!nicknameRefused_.empty()) name += " · 未被接受";  // "not accepted"
    SetText(views.accountName, name);
    if (views.accountName)
        views.accountName->color = nicknameRefused_.empty() ? hud::kText : hud::kStamp;
    // Up to 16 characters in the row's room: a long name takes a smaller size.
    if (views.accountName)
        views.accountName->fontSize = FittedSize(name, kAccountNameWidth, 24, 36);
}

// ---------------------------------------------------------------- deleting

void OnlineController::AskDelete() {
    // The delete and end-game questions share one panel. This remembers which one is being asked,
    // and ConfirmYes acts on it.
    confirm_ = Confirm::Delete;
    SetText(views.confirmTitle, texts::kDeleteTitle);
    SetText(views.confirmBody, texts::kDeleteBody);
    SetText(views.confirmYesCaption, texts::kDeleteYes);
    ShowPanel(views.confirmPanel, true);
}

void OnlineController::ConfirmNo() {
    confirm_ = Confirm::None;
    ShowPanel(views.confirmPanel, false);
}

void OnlineController::ConfirmYes() {
    const Confirm what = confirm_;
    if (what == Confirm::EndGame) {
        confirm_ = Confirm::None;
        ShowPanel(views.confirmPanel, false);
        ShowPanel(views.dailyPanel, false);
        // Must be set before startNewGame: TakeGameSeed reads it to deal the day's board, and
        // TakeParkedGame to hold a parked game back.
        dailyNext_ = true;
        if (closeSettings) closeSettings();
        if (startNewGame) startNewGame();
        return;
    }
    // A second press while the request is out does nothing.
    if (what != Confirm::Delete || deleting_) return;
    if (!file_.Registered()) {
        // Nothing ever reached the service.
        confirm_ = Confirm::None;
        ForgetPlayer();
        ShowPanel(views.confirmPanel, false);
        return;
    }
    // Also holds Pump back, so that no new step of the chain starts for a player who is being
    // deleted.
    deleting_ = true;
    engine::Weak<OnlineController> self(this);
    Service().DeletePlayer([self](const Answer& a) {
        OnlineController* c = self.Get();
        if (!c) return;
        c->deleting_ = false;
        // Gone already (401/404) counts as deleted.
        if (a.Ok() || a.status == 401 || a.status == 404) {
            c->confirm_ = Confirm::None;
            c->ForgetPlayer();
            c->ShowPanel(c->views.confirmPanel, false);
            return;
        }
        // The panel stays open and confirm_ stays Delete, so pressing yes again repeats the
        // request. Nothing on the device is forgotten until the service has answered.
        engine::LogWarning("could not delete the player's data: " + a.Reason());
        SetText(c->views.confirmBody, texts::kDeleteOffline);
    });
}

// ---------------------------------------------------------------- the rankings panel

void OnlineController::ShowRanks(const std::string& which) {
    if (!file_.ranking) {
        ShowPanel(views.consentPanel, true);
        return;
    }
    // The plain "daily" is turned into the dated board, such as "daily:2027-01-05". An empty name
    // keeps the board shown last, and the first time picks one by the kind of game in play.
    if (!which.empty())
        shownBoard = which == "daily" ? "daily:" + Today() : which;
    else if (shownBoard.empty())
        shownBoard = kind_ == GameKind::Normal ? "all" : "daily:" + Today();
    // When the panel is already open, only its rows are fetched again, without another click
    // sound.
    if (!views.ranksPanel || !views.ranksPanel->activeSelf()) ShowPanel(views.ranksPanel, true);
    RefreshRanks();
}

void OnlineController::CloseRanks() {
    ShowPanel(views.ranksPanel, false);
}

void OnlineController::RefreshRanks() {
    // Numbers this request. A quick change of tabs leaves older replies on their way, and take
    // drops those whose number is no longer the latest, so one board's rows cannot land under
    // another's tab.
    const int asked = ++ranksAsked_;
    top_ = around_ = me_ = nullptr;
    ranksFailed_ = ranksOffline_ = false;
    ranksState_ = "loading";
    const ScoreService svc = Service();
    const bool mine = file_.Registered();
    // Must equal the number of requests sent below: Top for everyone, Around and Me only for a
    // registered player. The state is settled when the count reaches 0; one too many would leave
    // the panel loading for good.
    ranksPending_ = mine ? 3 : 1;
    FillRanks();
    engine::Weak<OnlineController> self(this);
    auto take = [self, asked](Json OnlineController::*slot, bool optional) {
        return [self, asked, slot, optional](const Answer& a) {
            OnlineController* c = self.Get();
            if (!c || asked != c->ranksAsked_) return;
            --c->ranksPending_;
            if (a.Ok())
                c->*slot = a.body;
            else if (!a.reached || a.status >= 500 || a.status == 429)
                c->ranksOffline_ = c->ranksOffline_ || !a.reached;
            // For Around and Me a 404 only means that the player has no score on this board: the
            // slot stays null and the summary says so. For Top it is an error.
            if (!a.Ok() && a.reached && !(optional && a.status == 404)) c->ranksFailed_ = true;
            if (c->ranksPending_ == 0) {
                // Offline goes before error, and error before empty, so a failed read is not shown
                // as a board without scores. If Top arrives but Around cannot reach the service,
                // the panel still says offline.
                c->ranksState_ = c->ranksOffline_           ? "offline"
                                 : c->ranksFailed_          ? "error"
                                 : Entries(c->top_).empty() ? "empty"
                                                            : "ready";
            }
            c->FillRanks();
        };
    };
    svc.Top(shownBoard, take(&OnlineController::top_, false));
    if (mine) {
        svc.Around(shownBoard, take(&OnlineController::around_, true));
        svc.Me(shownBoard, take(&OnlineController::me_, true));
    }
}

void OnlineController::FillRanks() {
    const bool daily = shownBoard.rfind("daily:", 0) == 0;
    for (auto [tab, on] : {std::pair{views.ranksTabDaily, daily}, {views.ranksTabAll, !daily}})
        if (tab)
            if (auto* image = tab->GetComponent<engine::Image>())
                image->color = on ? hud::kAccent : hud::kButtonColor;
    const char* status = ranksState_ == "loading"   ? texts::kLoading
                         : ranksState_ == "empty"   ? texts::kEmpty
                         : ranksState_ == "offline" ? texts::kOffline
                         : ranksState_ == "error"   ? texts::kError
                                                    : "";
    SetText(views.ranksStatus, status);
    SetShown(views.ranksStatus ? views.ranksStatus->node() : nullptr, *status != '\0');
    const bool ready = ranksState_ == "ready";
    // Tries the surest sign first: the entry's own "me" flag, then the player id. The nickname is
    // the last resort and must come with the same rank, because two players can share a name.
    auto isMe = [&](const Json& e) {
        if (e.is_object()) {
            if (auto it = e.find("me"); it != e.end() && it->is_boolean()) return it->get<bool>();
            const std::string player = StringOf(e, "player");
            if (!player.empty()) return player == file_.id;
        }
        return !file_.nickname.empty() && StringOf(e, "nickname") == file_.nickname &&
               IntOf(e, "rank") == IntOf(me_, "rank");
    };
    const Json& top = Entries(top_);
    // Pointers into top_, and near points into around_; neither may be changed before the rows are
    // filled.
    std::vector<const Json*> shown;
    for (size_t i = 0; i < top.size() && i < views.topRows; ++i)
        shown.push_back(&top[i]);
    // The five around the player, unless the top rows hold them already.
    std::vector<const Json*> near;
    const int64_t lastTop = shown.empty() ? 0 : IntOf(*shown.back(), "rank");
    const Json& around = Entries(around_);
    bool meInTop = false;
    for (const Json* e : shown)
        meInTop = meInTop || isMe(*e);
    if (!meInTop) {
        // Centred on the player: up to two above and two below.
        size_t at = 0;
        for (size_t i = 0; i < around.size(); ++i)
            if (isMe(around[i])) at = i;
        // With the player at index 4 the rows start at index 2. At index 0 or 1 they start at the
        // top of the list, and up to five are taken.
        const size_t from = at >= 2 ? at - 2 : 0;
        // Ranks already among the top rows are left out. With ranks 1 to 10 on top and 9 to 13
        // around a player at 11, only 11, 12 and 13 are added.
        for (size_t i = from; i < around.size() && near.size() < 5; ++i)
            if (IntOf(around[i], "rank") > lastTop || lastTop == 0) near.push_back(&around[i]);
    }
    size_t row = 0;
    shownRows_.clear();
    auto fill = [&](const Json* e) {
        // Recorded before the check for a free row, so shownRows_ also holds entries that have no
        // node to show them.
        shownRows_.push_back(
            {IntOf(*e, "rank"), StringOf(*e, "nickname"), IntOf(*e, "score"), isMe(*e)});
        if (row >= views.rows.size()) return;
        OnlineViews::Row& r = views.rows[row++];
        SetShown(r.node, true);
        SetText(r.rank, Thousands(IntOf(*e, "rank")));
        SetText(r.name, StringOf(*e, "nickname"));
        if (r.name) r.name->fontSize = FittedSize(r.name->text, kRowNameWidth, 22, kRowNameSize);
        SetText(r.score, Thousands(IntOf(*e, "score")));
        SetShown(r.highlight, isMe(*e));
        if (r.rank) r.rank->color = isMe(*e) ? hud::kText : hud::kMutedText;
    };
    if (ready) {
        for (const Json* e : shown)
            fill(e);
        // The gap row stands between the two lists.
        if (views.rowsGap) SetShown(views.rowsGap, !near.empty());
        // The second list starts at a fixed row below the gap, even if the first list is shorter
        // than topRows.
        row = std::max(row, views.topRows);
        for (const Json* e : near)
            fill(e);
    } else if (views.rowsGap) {
        SetShown(views.rowsGap, false);
    }
    // Hides what fill did not use, by the same two ranges: with topRows 10, ten on top and three
    // near, rows 0 to 12 stay and the rest go. Rows left from a longer board would otherwise
    // remain.
    for (size_t i = 0; i < views.rows.size(); ++i) {
        const bool used = ready && ((i < shown.size()) ||
                                    (i >= views.topRows && i < views.topRows + near.size()));
        if (!used) SetShown(views.rows[i].node, false);
    }
    std::string summary;
    if (ready) {
        const int64_t rank = IntOf(me_, "rank");
        if (rank > 0) {
            summary = "我的排名：第 " + Thousands(rank) + " 名";
            if (const int64_t players = IntOf(me_, "players"); players > 0)
                summary += " · 共 " + Thousands(players) + " 人";
            summary += " · " + Thousands(IntOf(me_, "score")) + " 分";
        } else {
            summary = texts::kNoScoreYet;
        }
    }
    SetText(views.ranksSummary, summary);
}

// ---------------------------------------------------------------- the daily board

void OnlineController::ShowDaily() {
    FillDaily();
    ShowPanel(views.dailyPanel, true);
}

void OnlineController::CloseDaily() {
    ShowPanel(views.dailyPanel, false);
}

void OnlineController::FillDaily() {
    // Read once, so the date, the calendar, the streak and the wait all speak of the same day even
    // if midnight passes meanwhile.
    const int64_t now = TheWallClock().Now();
    const std::string today = rules::IsoDateOf(now);
    SetText(views.dailyDate, today + " · UTC");
    const MonthView month = MonthOf(today);
    SetText(views.dailyMonth, month.title);
    // The first eight characters are year and month with both dashes, "2027-01-", ready for the
    // two-digit day below.
    const std::string prefix = today.substr(0, 8);
    // A ranked game that was begun but not finished counts as well, so the caption offers practice
    // just as TakeGameSeed will decide it.
    const bool playedToday = std::find(file_.dailyPlayed.begin(), file_.dailyPlayed.end(), today) !=
                                 file_.dailyPlayed.end() ||
                             file_.dailyRanked == today;
    for (size_t i = 0; i < views.dailyDays.size(); ++i) {
        // Cells before the first weekday come out below 1 and are hidden. January 2027 starts on a
        // Friday (4): cell 0 gives -3, cell 4 gives day 1 and cell 34 day 31.
        const int day = static_cast<int>(i) - month.firstWeekday + 1;
        const bool in = day >= 1 && day <= month.days;
        SetShown(views.dailyDays[i], in);
        if (!in) continue;
        char date[16];
        std::snprintf(date, sizeof date, "%s%02d", prefix.c_str(), day);
        const bool played = std::find(file_.dailyPlayed.begin(), file_.dailyPlayed.end(),
                                      std::string(date)) != file_.dailyPlayed.end();
        if (i < views.dailyDayNumbers.size())
            SetText(views.dailyDayNumbers[i], std::to_string(day));
        if (i < views.dailyDayPlayed.size()) SetShown(views.dailyDayPlayed[i], played);
        if (i < views.dailyDayToday.size()) SetShown(views.dailyDayToday[i], date == today);
    }
    const int streak = online::Streak(file_.dailyPlayed, today);
    SetText(views.dailyStreak, streak > 0 ? "连续 " + std::to_string(streak) + " 天"
                                          : std::string("今天开始连续挑战"));
    const int64_t wait = SecondsToNextBoard(now);
    // now + wait is the coming UTC midnight, so at an offset of +480 minutes the panel shows
    // 08:00.
    SetText(views.dailyNext, "下一题 " + WaitText(wait) + "后 · 本地 " +
                                 LocalClock(now + wait, TheWallClock().offsetMinutes));
    SetText(views.dailyStartCaption, playedToday ? texts::kAgain : texts::kStart);
    std::string note;
    if (auto best = file_.dailyBest.find(today); best != file_.dailyBest.end())
        note = "今日最佳 " + Thousands(best->second) + " 分";
    if (!file_.ranking)
        note += std::string(note.empty() ? "" : " · ") + "排行榜未开启，成绩只保存在本机";
    else if (playedToday)
        note += std::string(note.empty() ? "" : " · ") + "再玩为练习局";
    SetText(views.dailyNote, note);
}

void OnlineController::StartDaily() {
    ShowPanel(views.dailyPanel, false);
    const bool over = finishLayer && finishLayer->IsShown();
    // With the finish card up, hiding it takes the place of calling startNewGame. dailyNext_ stays
    // set until TakeGameSeed uses it.
    if (over) {
        dailyNext_ = true;
        if (closeSettings) closeSettings();
        finishLayer->Hide();
        return;
    }
    const bool playing = stateManager && stateManager->InState(GameState::GAMING);
    if (!playing) return;  // a board is being cleared or dealt; the player asks again
    const bool keep = localData && localData->GetGameData()->KeepGame();
    // Parks a normal game only if the player keeps progress. Without that setting the game would
    // be lost, so the branch below asks first. A daily or practice game is replaced without a
    // question.
    if (kind_ == GameKind::Normal && keep && keeper) {
        // The game in play waits in the player file and comes back once the daily game ends.
        file_.parked = Json{{"level", nullptr}};
        const LevelData level = keeper->Current().ToLevelData();
        file_.parked =
            Json{{"cells", level.cells}, {"stage", level.stage}, {"expandLeft", level.expandLeft},
                 {"score", level.score}, {"cols", level.cols},   {"digits", level.digits}};
        // The run moves aside together with its game. With currentRun empty, the daily game cannot
        // be posted under it, and OnGameAbandoned finds no run to drop.
        file_.parkedRun = file_.currentRun;
        file_.currentRun.reset();
        // Copied before startNewGame, because the pointer leads to the record of the game in play.
        // The copy lives in memory only and is not written to the player file.
        if (rules::GameRecord* record = gameRecord ? gameRecord() : nullptr)
            parkedRecord_ = *record;
        // Saved before the new game starts, so the parked board survives if the program closes
        // during the daily game.
        Save();
        dailyNext_ = true;
        if (closeSettings) closeSettings();
        if (startNewGame) startNewGame();
        return;
    }
    if (kind_ == GameKind::Normal) {
        confirm_ = Confirm::EndGame;
        SetText(views.confirmTitle, texts::kEndTitle);
        SetText(views.confirmBody, texts::kEndBody);
        SetText(views.confirmYesCaption, texts::kEndYes);
        ShowPanel(views.confirmPanel, true);
        return;
    }
    // Already on the daily board: a new practice game of it.
    dailyNext_ = true;
    if (closeSettings) closeSettings();
    if (startNewGame) startNewGame();
}

// ---------------------------------------------------------------- heard from the game

std::optional<KeptBoard> OnlineController::TakeParkedGame() {
    // While a daily game is about to be dealt the parked one has to wait; otherwise the
    // startNewGame called by StartDaily would get it straight back.
    if (dailyNext_ || !file_.parked.is_object()) return std::nullopt;
    LevelData level;
    const Json& p = file_.parked;
    auto ints = [&](const char* key) {
        std::vector<int32_t> out;
        if (auto it = p.find(key); it != p.end() && it->is_array())
            for (const Json& v : *it)
                if (v.is_number_integer()) out.push_back(static_cast<int32_t>(v.get<int64_t>()));
        return out;
    };
    level.cells = ints("cells");
    level.digits = ints("digits");
    level.stage = static_cast<int32_t>(IntOf(p, "stage"));
    level.expandLeft = static_cast<int32_t>(IntOf(p, "expandLeft"));
    level.score = static_cast<int32_t>(IntOf(p, "score"));
    level.cols = static_cast<int32_t>(IntOf(p, "cols"));
    std::string why;
    std::optional<KeptBoard> kept = KeptBoard::FromLevelData(level, why);
    // p refers to this value, so everything must be read before this line. It is cleared even if
    // the board was not accepted, so a bad one is not tried at each new game.
    file_.parked = nullptr;
    if (kept) {
        parkedBack_ = true;
        // The run comes back only together with its moves. After a restart the copied record is
        // gone, and the game goes on without a run: its score could not be posted with the full
        // list of moves.
        file_.currentRun = parkedRecord_ ? file_.parkedRun : std::nullopt;
        kind_ = GameKind::Normal;
        file_.playing.clear();
    } else if (!why.empty()) {
        engine::LogWarning("parked game ignored: " + why);
    }
    file_.parkedRun.reset();
    Save();
    return kept;
}

void OnlineController::OnParkedResumed() {
    // Second half of TakeParkedGame, which raises the flag when it hands a board back. For any
    // other game there is nothing to do.
    if (!parkedBack_) return;
    parkedBack_ = false;
    rules::GameRecord* record = gameRecord ? gameRecord() : nullptr;
    // Puts the moves made before parking back into the live record, so that OnGameOver posts the
    // game from its first move.
    if (record && parkedRecord_) *record = *parkedRecord_;
    parkedRecord_.reset();
}

std::optional<uint32_t> OnlineController::TakeGameSeed() {
    if (dailyNext_) {
        // Good for one deal only; the game after this one is normal again unless StartDaily or
        // ConfirmYes sets it anew.
        dailyNext_ = false;
        // The date is fixed when the game begins. OnGameOver uses it, so a game that runs past
        // midnight counts for the day whose board was dealt.
        dailyDate_ = Today();
        const bool played = std::find(file_.dailyPlayed.begin(), file_.dailyPlayed.end(),
                                      dailyDate_) != file_.dailyPlayed.end() ||
                            file_.dailyRanked == dailyDate_;
        kind_ = played ? GameKind::DailyPractice : GameKind::Daily;
        // The day's one ranked game is the first one begun, finished or not.
        if (kind_ == GameKind::Daily) file_.dailyRanked = dailyDate_;
        file_.daily = true;
        file_.playing = kind_ == GameKind::Daily ? "daily" : "practice";
        file_.playingDate = dailyDate_;
        file_.currentRun.reset();
        Save();
        // The day's run is asked for now, while the day lasts; a game begun offline asks for it
        // when it is sent (the day's seed is known either way).
        if (kind_ == GameKind::Daily && file_.ranking && file_.Registered()) {
            engine::Weak<OnlineController> self(this);
            const std::string date = dailyDate_;
            Service().StartRun("daily:" + date, [self, date](const Answer& a) {
                OnlineController* c = self.Get();
                const std::string run = StringOf(a.body, "run");
                // The reply may come late. If the game is over or another day's has begun, the run
                // is ignored; a game queued without one gets its run in Pump.
                if (!c || !a.Ok() || run.empty() || c->kind_ != GameKind::Daily ||
                    c->dailyDate_ != date)
                    return;
                c->file_.currentRun = Run{run, "daily:" + date, rules::DailySeed(date),
                                          static_cast<int>(IntOf(a.body, "rules"))};
                c->Save();
            });
        }
        // Worked out from the date on the device, so the daily board can be dealt without a
        // network.
        return rules::DailySeed(dailyDate_);
    }
    const bool wasDaily = kind_ != GameKind::Normal;
    kind_ = GameKind::Normal;
    if (wasDaily) file_.playing.clear();
    if (!file_.ranking) {
        if (exists_ && wasDaily) Save();
        return std::nullopt;
    }
    // The run fetched ahead now belongs to this game. nextRun is emptied, so that Pump fetches one
    // for the game after and the same seed is not dealt twice.
    file_.currentRun = file_.nextRun;
    file_.nextRun.reset();
    // A run of other rules would replay to another game: this one is played unranked.
    if (file_.currentRun && file_.currentRun->rules != rules::kRulesVersion) {
        engine::LogWarning("the score service's run is for rules " +
                           std::to_string(file_.currentRun->rules) + "; this game is not ranked");
        file_.currentRun.reset();
    }
    Save();
    Pump();
    if (file_.currentRun) return file_.currentRun->seed;
    // With no run there is no seed to impose, and the game is played unranked.
    return std::nullopt;
}

void OnlineController::SetFinishLine(const std::string& text) {
    finishLine_ = text;
    SetText(views.finishLine, text);
    // Empty text takes the line off the card, and finishRoom is told so that the room can be
    // adjusted. The rankings button follows the switch alone, not the text.
    SetShown(views.finishLine ? views.finishLine->node() : nullptr, !text.empty());
    if (views.finishRoom) views.finishRoom(!text.empty());
    SetShown(views.finishRanks, file_.ranking);
}

void OnlineController::OnGameOver(int32_t score, int32_t stage) {
    const rules::GameRecord* record = gameRecord ? gameRecord() : nullptr;
    Json moves = record ? record->Moves() : Json::array();
    if (!moves.is_array()) moves = Json::array();
    if (kind_ != GameKind::Normal) {
        const std::string date = dailyDate_.empty() ? Today() : dailyDate_;
        shownBoard = "daily:" + date;
        // Practice games are marked as well, not just the ranked one.
        file_.MarkDailyPlayed(date, score);
        if (kind_ == GameKind::Daily && file_.ranking) {
            const std::string board = "daily:" + date;
            // Empty if the day's run never arrived or belongs to another board. Pump takes an
            // empty run as the sign to ask for one before it sends the game.
            const std::string run =
                file_.currentRun && file_.currentRun->board == board ? file_.currentRun->id : "";
            file_.currentRun.reset();
            file_.Enqueue(Finish{run, board, std::move(moves), score, stage});
            SetFinishLine(texts::kSending);
        } else {
            SetFinishLine(kind_ == GameKind::DailyPractice ? texts::kPractice : texts::kKeptHere);
        }
        // Reset only after the finish line was chosen by kind. The next game is normal unless
        // dailyNext_ says otherwise.
        kind_ = GameKind::Normal;
        file_.playing.clear();
        file_.playingDate.clear();
        Save();
        if (!online_ && finishLine_ == texts::kSending) SetFinishLine(texts::kWillSend);
        return Pump();
    }
    if (!file_.ranking) {
        SetFinishLine("");
        return;
    }
    shownBoard = "all";
    // A normal game without a run is not queued: its board was not dealt from a seed of the
    // service, so no run asked for afterwards would match it. A daily seed follows from the date,
    // so those games can wait.
    if (file_.currentRun) {
        const Run run = *file_.currentRun;
        file_.currentRun.reset();
        file_.Enqueue(Finish{run.id, run.board, std::move(moves), score, stage});
        SetFinishLine(online_ ? texts::kSending : texts::kWillSend);
    } else {
        SetFinishLine(texts::kNotRanked);
    }
    Save();
    Pump();
}

void OnlineController::RefreshDailyChip() {
    // Only once a switch is on: with both off the stage map stays as the rules draw it, and the
    // daily board is reached from the settings.
    const bool on = file_.ranking || file_.daily;
    SetShown(views.dailyChip, on && localData && localData->GetGameData()->GuideFinish());
}

void OnlineController::OnGameAbandoned() {
    // A run takes one game: a game restarted half way is not ranked, and its run is not used
    // again (the same seed would deal the same board).
    if (!exists_) return;
    if (file_.currentRun) {
        // For a daily game dailyRanked stays as it is, so another start on the same day is
        // practice.
        file_.currentRun.reset();
        Save();
    }
}

}  // namespace game::online
