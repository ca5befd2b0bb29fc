// Bot.cpp: numbermatch_bot plays whole games through the automation interface (the command
// language and the state line) with random legal and illegal taps, item presses, expansions,
// restarts, settings switches, developer deletions of the record and relaunches, and checks the
// board, the items and the record (in memory and in its file) after every step. Where the step
// is fully determined (a tap on a calm board, a knock, an expansion, a hint), it predicts the
// next state from the rules and compares. The last line says how many games and moves it played.
//
//   numbermatch_bot [--games N] [--seed S] [--max-moves M] [--verbose]
//
// A fault prints what broke and the commands since the launch (a script for numbermatch with the
// printed seed and record), and the exit status is 1.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BotHost.h"
#include "app/Automation.h"
#include "game/Rules/Replay.h"

namespace bot {
namespace {

using Json = nlohmann::ordered_json;

struct Options {
    int games = 3;
    uint64_t seed = 1;
    int maxMoves = 3000;  // a game still going after this many moves is restarted
    bool verbose = false;
};

struct Figures {
    long undos = 0, refusedUndos = 0, resumes = 0;
    long replays = 0, refusedReplays = 0, replayedMoves = 0;
    long games = 0, gameOvers = 0, restarts = 0, cut = 0;
    long moves = 0, frames = 0, launches = 0, firstRuns = 0, checkedSteps = 0;
    long pairs = 0, refused = 0, knocks = 0, expansions = 0, hints = 0, switches = 0;
    long deletions = 0, blockedTaps = 0;
    int bestStage = 1, bestScore = 0;
    std::map<int, long> finishedStage;  // games by the highest stage they reached (9: 9 or more)
};

// ------------------------------------------------------------ the rules, as the player knows them

struct Board {
    std::vector<int> cells;  // by index; 0 empty
    int cols = 1;
    int Digits() const {
        return static_cast<int>(
            std::count_if(cells.begin(), cells.end(), [](int v) { return v != 0; }));
    }
    std::vector<int> DigitsInOrder() const {
        std::vector<int> out;
        for (int v : cells)
            if (v != 0) out.push_back(v);
        return out;
    }
    bool Empty(int i) const { return cells[static_cast<size_t>(i)] == 0; }
    // Equal or adding up to 10, with only empty places between them on a row, column or 45-degree
    // line, or in reading order.
    bool Removable(int a, int b) const {
        const int va = cells[static_cast<size_t>(a)], vb = cells[static_cast<size_t>(b)];
        if (a == b || va == 0 || vb == 0 || !(va == vb || va + vb == 10)) return false;
        if (a > b) std::swap(a, b);
        const int ra = a / cols, ca = a % cols, rb = b / cols, cb = b % cols;
        const int dr = rb - ra, dc = cb - ca;
        if (dr == 0 || dc == 0 || std::abs(dr) == std::abs(dc)) {
            const int n = std::max(std::abs(dr), std::abs(dc));
            const int sr = (dr > 0) - (dr < 0), sc = (dc > 0) - (dc < 0);
            bool clear = true;
            for (int k = 1; k < n && clear; ++k)
                clear = Empty((ra + k * sr) * cols + ca + k * sc);
            if (clear) return true;
        }
        for (int i = a + 1; i < b; ++i)
            if (!Empty(i)) return false;
        return true;
    }
    bool Match(int a, int b) const {
        const int va = cells[static_cast<size_t>(a)], vb = cells[static_cast<size_t>(b)];
        return va != 0 && vb != 0 && (va == vb || va + vb == 10);
    }
    // Every removable pair (a < b). A partner after a is the first digit after it along a row, a
    // column, a diagonal or the reading order, so those few are all that need testing.
    std::vector<std::pair<int, int>> Pairs() const {
        std::vector<std::pair<int, int>> out;
        const int n = static_cast<int>(cells.size());
        const int steps[4][2] = {{0, 1}, {1, -1}, {1, 0}, {1, 1}};
        for (int a = 0; a < n; ++a) {
            if (Empty(a)) continue;
            std::vector<int> seen;
            auto consider = [&](int b) {
                if (std::find(seen.begin(), seen.end(), b) != seen.end()) return;
                seen.push_back(b);
                if (Removable(a, b)) out.emplace_back(a, b);
            };
            for (int b = a + 1; b < n; ++b)
                if (!Empty(b)) {
                    consider(b);
                    break;
                }
            for (const auto& st : steps) {
                int r = a / cols + st[0], c = a % cols + st[1];
                for (; c >= 0 && c < cols && r * cols + c < n; r += st[0], c += st[1])
                    if (!Empty(r * cols + c)) {
                        consider(r * cols + c);
                        break;
                    }
            }
        }
        return out;
    }
    bool AnyPair() const { return !Pairs().empty(); }
    // Empties the positions, then drops every row left empty; `moved` maps old to new indices
    // (-1 for a dropped position).
    Board Remove(const std::vector<int>& positions, std::vector<int>* moved = nullptr) const {
        Board out{cells, cols};
        for (int p : positions)
            out.cells[static_cast<size_t>(p)] = 0;
        Board kept{{}, cols};
        std::vector<int> map(cells.size(), -1);
        const int n = static_cast<int>(cells.size());
        for (int start = 0; start < n; start += cols) {
            const int end = std::min(n, start + cols);
            bool empty = true;
            for (int i = start; i < end; ++i)
                empty = empty && out.cells[static_cast<size_t>(i)] == 0;
            if (empty) continue;
            for (int i = start; i < end; ++i) {
                map[static_cast<size_t>(i)] = static_cast<int>(kept.cells.size());
                kept.cells.push_back(out.cells[static_cast<size_t>(i)]);
            }
        }
        if (moved) *moved = map;
        return kept;
    }
};

Board BoardOf(const Json& s) {
    Board b;
    b.cells = s["cells"].get<std::vector<int>>();
    b.cols = std::max(1, s["cols"].get<int>());
    return b;
}

bool Contains(const Json& list, const std::string& item) {
    for (const Json& x : list)
        if (x == item) return true;
    return false;
}

std::optional<std::string> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<std::string> kRecordMembers = {"privacyPass", "highScore",     "stage",
                                                 "guideFinish", "tipsItemCount", "hammerItemCount",
                                                 "levelData",   "audioOn",       "vibrateOn"};
const std::vector<std::string> kLevelMembers = {"cells", "stage", "expandLeft", "score", "cols"};

// ------------------------------------------------------------ the bot

class Bot {
  public:
    explicit Bot(Options o) : opt_(std::move(o)), rng_(opt_.seed) {}

    int Run() {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/nm-bot-XXXXXX";
        if (!mkdtemp(tmpl.data())) return Fail("cannot make a data folder in " + tmpl);
        dataDir_ = tmpl;
        Launch(/*firstRun=*/true);
        while (fig_.games < opt_.games) {
            Move();
            ++fig_.moves;
            if (++movesInGame_ > opt_.maxMoves) CutGame();
        }
        fig_.frames += host_->frames();
        host_.reset();
        std::filesystem::remove_all(dataDir_);
        std::cout << "bot: " << fig_.games << " games (" << fig_.gameOvers << " to game over, "
                  << fig_.restarts << " restarted, " << fig_.cut << " cut at " << opt_.maxMoves
                  << " moves), " << fig_.launches << " launches (" << fig_.firstRuns
                  << " first runs), " << fig_.frames << " frames; " << fig_.pairs << " pairs, "
                  << fig_.refused << " refused taps, " << fig_.knocks << " knocks, "
                  << fig_.expansions << " expansions, " << fig_.hints << " hints, " << fig_.switches
                  << " switches, " << fig_.deletions << " record deletions, " << fig_.blockedTaps
                  << " taps during knocks, " << fig_.undos << " undos (" << fig_.refusedUndos
                  << " refused), " << fig_.resumes << " resumed boards, " << fig_.replays
                  << " replays (" << fig_.refusedReplays << " refused as touched by a developer "
                  << "action or a kept board, " << fig_.replayedMoves << " moves replayed)"
                  << "; best stage " << fig_.bestStage << ", best score " << fig_.bestScore << "; "
                  << fig_.checkedSteps << " steps checked, no fault\n";
        std::cout << "bot: games by the highest stage reached:";
        for (auto [stage, n] : fig_.finishedStage)
            std::cout << " " << stage << (stage == 9 ? "+" : "") << ": " << n;
        std::cout << "\n";
        std::cout << "bot: played " << fig_.games << " games and " << fig_.moves << " moves"
                  << std::endl;
        return 0;
    }

  private:
    // -------------------------------------------------------- launches and commands

    void Launch(bool firstRun) {
        // A calm board in play, kept: the relaunch must show it as it was left, unless a deletion
        // made the next launch a first run again (consent and the tutorial come before any board).
        std::optional<Json> leftBoard;
        if (host_ && !firstRun && Quiet(last_) && last_["record"].value("keepGame", false) &&
            !recordDeleted_ && !forgotConsent_ && !forgotTutorial_)
            leftBoard = last_;
        undoBefore_.reset();
        if (host_) fig_.frames += host_->frames();
        automation_.reset();
        host_.reset();
        const std::string file = RecordPath();
        if (firstRun) {
            std::filesystem::remove_all(dataDir_);
            std::filesystem::create_directories(dataDir_);
            ++fig_.firstRuns;
        }
        launchRecord_ = Slurp(file);
        ++fig_.launches;
        gameSeed_ = opt_.seed * 1000003u + static_cast<uint64_t>(fig_.launches);
        script_.clear();
        host_ = std::make_unique<BotHost>(dataDir_, gameSeed_);
        automation_ = std::make_unique<app::Automation>(*host_, out_, err_);
        recordDeleted_ = false;
        forgotConsent_ = forgotTutorial_ = false;
        highScore_ = -1;
        Send("frames 2");
        Json s = State();
        // A launch reads the file it finds, or writes the first-run record.
        if (launchRecord_) {
            if (s["record"].dump() != Json::parse(*launchRecord_).dump())
                Fail("the launch did not read the record it found: " + *launchRecord_);
        } else if (s["record"]["privacyPass"] != false || s["record"]["tipsItemCount"] != 3 ||
                   s["record"]["hammerItemCount"] != 3) {
            Fail("a first run did not start with the first-run record");
        }
        NewGame();
        if (leftBoard) {
            Json n = Settle(20);
            ++fig_.resumes;
            for (const char* member : {"cells", "score", "stage", "cols"})
                if (n[member] != (*leftBoard)[member])
                    Fail(std::string("the relaunch did not resume the kept board's ") + member);
            if (n["items"]["expand"] != (*leftBoard)["items"]["expand"])
                Fail("the relaunch did not resume the kept board's expansions");
            gameScore_ = n["score"];
            gameStage_ = n["stage"];
        }
    }

    void NewGame() {
        movesInGame_ = 0;
        gameScore_ = 0;
        gameStage_ = 1;
    }

    void EndGame(long& kind) {
        ++kind;
        ++fig_.games;
        if (opt_.verbose)
            std::cerr << "game " << fig_.games << ": stage " << gameStage_ << ", score "
                      << gameScore_ << ", " << movesInGame_ << " moves\n";
        ++fig_.finishedStage[std::min(gameStage_, 9)];
        NewGame();
        // Now and then the next game is a new launch, and rarely a first one.
        const int r = Roll(100);
        if (r < 4)
            Launch(/*firstRun=*/true);
        else if (r < 20)
            Launch(/*firstRun=*/false);
    }

    void CutGame() {
        if (last_["panels"]["settings"] == false && host_->CanPress("settings")) {
            Send("press settings");
            Send("frames 40");
            if (State()["state"] == "GAMING" && host_->CanPress("restart")) {
                Send("press restart");
                Settle();
                EndGame(fig_.cut);
                return;
            }
        }
        ++fig_.cut;
        ++fig_.games;
        NewGame();
        Launch(/*firstRun=*/false);
    }

    std::string RecordPath() const { return dataDir_ + "/userdata.json"; }

    void Send(const std::string& line) {
        script_.push_back(line);
        std::string error;
        std::optional<app::Command> c =
            app::ParseCommand(line, static_cast<int>(script_.size()), error);
        if (!c) Fail("the bot wrote a bad command '" + line + "': " + error);
        if (automation_->Run({*c}) != 0) Fail("the command '" + line + "' failed: " + err_.str());
    }

    Json State() {
        out_.str("");
        Send("state");
        const std::string line = out_.str();
        Json s = Json::parse(line, nullptr, false);
        if (s.is_discarded()) Fail("the state line is not JSON: " + line.substr(0, 200));
        last_ = s;
        Check(s);
        return s;
    }

    // The game's own move line played again without a scene gives what the game shows: in play
    // the same score and stage; over, a finished game the replay accepts. A game a developer
    // action, a hand-dealt board or a resumed board touched is refused, with that reason.
    void CheckReplay(const Json& s, bool over) {
        out_.str("");
        Send("moves");
        const Json line = Json::parse(out_.str(), nullptr, false);
        if (line.is_discarded() || !line.contains("moves")) Fail("the moves line is not JSON");
        if (line["over"] != over) return;  // a restart or a relaunch ends a game unrecorded
        bool marked = false;
        for (const Json& m : line["moves"])
            marked = marked || m.contains("debug") || m.contains("deal") || m.contains("resumed");
        const game::rules::ReplayResult r =
            over ? game::rules::CheckFinishedGame(line)
                 : game::rules::Replay(line["seed"].get<uint32_t>(), line["moves"]);
        ++fig_.replays;
        if (marked) {
            if (r.valid) Fail("a game with a move that is no player's replayed as valid");
            ++fig_.refusedReplays;
            return;
        }
        if (!r.valid) Fail("the game's moves do not replay: " + r.reason);
        if (r.gameOver != over) Fail("the replay's game over differs from the game's");
        if (!over && (r.score != s["score"].get<int>() || r.stage != s["stage"].get<int>()))
            Fail("the replay gives score " + std::to_string(r.score) + " at stage " +
                 std::to_string(r.stage) + ", the game " + s["score"].dump() + " at " +
                 s["stage"].dump());
        fig_.replayedMoves += static_cast<long>(line["moves"].size());
    }

    // Frames until the board is in play and calm (or `limit` seconds pass).
    Json Settle(double limit = 12) {
        Json s = State();
        for (int waited = 0; waited < limit * 60 && !Quiet(s); waited += 10) {
            Send("frames 10");
            s = State();
        }
        return s;
    }

    int Fail(const std::string& why) {
        std::cerr << "bot: FAULT: " << why << "\n  seed " << opt_.seed << ", launch "
                  << fig_.launches << " (game seed " << gameSeed_ << "), game " << fig_.games + 1
                  << ", move " << movesInGame_
                  << "\n  record at the launch: " << launchRecord_.value_or("(none: a first run)")
                  << "\n  last state: " << last_.dump().substr(0, 2000)
                  << "\n  the launch's commands (numbermatch "
                  << "--headless --no-network --seed " << gameSeed_ << " --script FILE):\n";
        const size_t from = script_.size() > 400 ? script_.size() - 400 : 0;
        if (from > 0) std::cerr << "    ... (" << from << " earlier commands)\n";
        for (size_t i = from; i < script_.size(); ++i)
            std::cerr << "    " << script_[i] << "\n";
        std::exit(1);
    }

    int Roll(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    template <class T>
    const T& Pick(const std::vector<T>& v) {
        return v[static_cast<size_t>(Roll(static_cast<int>(v.size())))];
    }

    // -------------------------------------------------------- what holds after every step

    void Check(const Json& s) {
        ++fig_.checkedSteps;
        const Json& rec = s["record"];
        // The record in memory: its members, in order, with sane values.
        std::vector<std::string> names;
        for (auto it = rec.begin(); it != rec.end(); ++it)
            names.push_back(it.key());
        // The two switches beyond the rules follow the nine members once they have been on.
        std::vector<std::string> expectedNames = kRecordMembers;
        for (const char* sw : {"keepGame", "allowUndo"})
            if (rec.contains(sw)) expectedNames.push_back(sw);
        if (names != expectedNames) Fail("the record's members changed: " + rec.dump());
        const bool keeping = rec.value("keepGame", false);
        const Json& kept = rec["levelData"];
        std::vector<std::string> level;
        for (auto it = kept.begin(); it != kept.end(); ++it)
            level.push_back(it.key());
        std::vector<std::string> expectedLevel = kLevelMembers;
        if (!kept["cells"].empty()) expectedLevel.push_back("digits");
        if (level != expectedLevel || (!keeping && !kept["cells"].empty()))
            Fail("the record's snapshot changed: " + rec.dump());
        // Kept, the snapshot is the board in play whenever the board is calm.
        if (keeping && Quiet(s)) {
            std::vector<int> flags;
            for (const Json& v : s["cells"])
                flags.push_back(v.get<int>() != 0 ? 1 : 0);
            std::vector<int> keptFlags;
            for (size_t i = 1; i < kept["cells"].size(); i += 2)
                keptFlags.push_back(kept["cells"][i]);
            if (keptFlags != flags || kept["digits"].size() != flags.size() ||
                kept["cols"] != s["cols"] || kept["stage"] != s["stage"] ||
                kept["score"] != s["score"] ||
                // A pressed expansion spends its item a frame before the board grows.
                (kept["expandLeft"] != s["items"]["expand"] &&
                 kept["expandLeft"].get<int>() != s["items"]["expand"].get<int>() + 1))
                Fail("the kept snapshot is not the board in play: " + kept.dump());
        }
        // The undo control is there exactly while undo is allowed in a normal game.
        const bool undoAllowed = rec.value("allowUndo", false);
        if (s.contains("undo") != undoAllowed)
            Fail("the state's undo member does not follow the switch");
        // Between the tutorial and the first board the record already counts the tutorial as done
        // while the normal game's controls are still to come in: only a calm board and the
        // tutorial say what the control must be.
        if (undoAllowed && Quiet(s) && s["undo"]["shown"] != true)
            Fail("the undo control is missing in a normal game");
        if (undoAllowed && rec["guideFinish"] == false && s["undo"]["shown"] != false)
            Fail("the undo control is shown in the tutorial");
        const int tips = rec["tipsItemCount"], hammers = rec["hammerItemCount"];
        if (tips < 0 || tips > 99 || hammers < 0 || hammers > 99)
            Fail("an item count left what a player can have");
        if (s["items"]["tips"] != tips || s["items"]["hammer"] != hammers)
            Fail("the item buttons and the record disagree");
        const int expand = s["items"]["expand"];
        if (expand < 0 || expand > 5) Fail("the expansion count left 0 to 5");
        const int high = rec["highScore"];
        // A deleted record starts again from 0.
        if (recordDeleted_) highScore_ = high;
        if (high < highScore_) Fail("the best score went down");
        highScore_ = high;
        // The file: a record in canonical form, equal to the one in memory but for the hint count,
        // which is saved with the next write of another member.
        std::optional<std::string> text = Slurp(RecordPath());
        if (!text) {
            if (!recordDeleted_) Fail("the record's file is gone");
        } else {
            recordDeleted_ = false;
            Json file = Json::parse(*text, nullptr, false);
            if (file.is_discarded() || file.dump() != *text)
                Fail("the record's file is not one compact record: " + text->substr(0, 300));
            Json memory = rec;
            memory["tipsItemCount"] = file["tipsItemCount"];
            // The session plays on with the flags of a record deleted in it; no file carries them.
            if (forgotConsent_) memory["privacyPass"] = false;
            if (forgotTutorial_) memory["guideFinish"] = false;
            if (file != memory)
                Fail("the record's file (" + *text + ") differs from memory (" + rec.dump() + ")");
        }
        // The board.
        const Board b = BoardOf(s);
        for (int v : b.cells)
            if (v < 0 || v > 9) Fail("a cell holds " + std::to_string(v));
        const int sel = s["selected"];
        if (sel < -1 || sel >= static_cast<int>(b.cells.size()))
            Fail("the selection is not on the board");
        // The selection may be an empty place: the tutorial's script and the hammer empty cells
        // without touching it.
        if (s["score"].get<int>() < 0) Fail("the score is negative");
        // Nothing is logged but the leaderboard read that finds no service.
        for (const Json& e : s["log"])
            if (e["text"] != "Cannot connect to destination host") Fail("logged: " + e.dump());
        if (s["panels"]["finish"] == true && high < s["score"].get<int>())
            Fail("game over with a score above the best");
        fig_.bestStage = std::max(fig_.bestStage, s["stage"].get<int>());
        fig_.bestScore = std::max(fig_.bestScore, s["score"].get<int>());
        gameScore_ = std::max(gameScore_, s["score"].get<int>());
        gameStage_ = std::max(gameStage_, s["stage"].get<int>());
    }

    static bool NoPanel(const Json& s) {
        for (const char* p : {"privacy", "settings", "finish", "stageCleared"})
            if (s["panels"][p] == true) return false;
        return true;
    }

    // In play, after the tutorial, a board dealt with every view made, nothing picked up or in
    // flight. (Between a restart and the next deal the state is GAMING on an empty board.)
    static bool Quiet(const Json& s) {
        return s["state"] == "GAMING" && NoPanel(s) && s["record"]["guideFinish"] == true &&
               !s["cells"].empty() && s["cells"].size() == s["totalCells"].get<size_t>() &&
               s["hammer"]["selected"] == false && s["hammer"]["knocking"] == false;
    }

    // Quiet, and the views have stopped moving, so a tap lands where the state says.
    Json Calm() {
        Json a = State();
        if (!Quiet(a)) return a;
        Send("frames 2");
        Json b = State();
        if (b["cellCenters"] != a["cellCenters"]) return Json();
        return b;
    }

    // A random cell holding a digit (or an empty place) that a tap would reach, or -1. Hit tests
    // cost a walk of the scene each, so a few random tries stand in for testing every cell.
    int PickTappable(const Board& b, bool digit = true) {
        std::vector<int> candidates;
        for (int i = 0; i < static_cast<int>(b.cells.size()); ++i)
            if (b.Empty(i) != digit) candidates.push_back(i);
        for (int tries = 0; tries < 16 && !candidates.empty(); ++tries) {
            const int i = Pick(candidates);
            if (host_->CanTap(i)) return i;
        }
        return -1;
    }

    // -------------------------------------------------------- moves

    void Move() {
        const Json s = State();
        const Json& panels = s["panels"];
        if (panels["privacy"] == true) {
            Send(host_->CanPress("agree") ? "press agree" : "frames 5");
            return;
        }
        if (panels["finish"] == true) {
            CheckReplay(s, /*over=*/true);
            if (host_->CanPress("finish")) {
                Send("press finish");
                Settle();
                EndGame(fig_.gameOvers);
            } else {
                Send("frames 10");
            }
            return;
        }
        if (panels["settings"] == true) return SettingsMove(s);
        if (panels["stageCleared"] == true) {
            if (Roll(3) == 0) return RandomTap(s);
            Send("frames " + std::to_string(5 + Roll(40)));
            return;
        }
        if (s["hammer"]["selected"] == true) return HammerMove(s);
        if (s["record"]["guideFinish"] == false) return TutorialMove(s);

        if (movesInGame_ % 16 == 0 && s["state"] == "GAMING") CheckReplay(s, /*over=*/false);
        if (s.contains("undo") && Roll(100) < 8) return Undo();
        const Board b = BoardOf(s);
        const bool pair = b.AnyPair();
        const int r = Roll(1000);
        if (!pair && s["items"]["expand"] > 0 && r < 600) return Expand();
        if (r < 520) return Taps(/*legal=*/true);
        if (r < 680) return Taps(/*legal=*/false);
        if (r < 720) return Hint();
        if (r < 750) return Expand();
        if (r < 790) return PickUpHammer();
        if (r < 795) return OpenSettings();
        if (r < 880) return Send("frames " + std::to_string(1 + Roll(90)));
        if (r < 910) return Drag();
        if (r < 930) return RandomTap(s);
        if (r < 933) return DeleteRecord();
        if (r < 935) return Launch(/*firstRun=*/false);
        Send("frames " + std::to_string(Roll(4)));
    }

    // The tutorial leads with its own script: the bot plays pairs and presses what is offered,
    // and checks only what always holds.
    void TutorialMove(const Json& s) {
        const Board b = BoardOf(s);
        const int r = Roll(10);
        if (r < 6) {
            for (auto [a, c] : b.Pairs())
                if (host_->CanTap(a) && host_->CanTap(c)) {
                    Send("tap " + std::to_string(a));
                    // The script may have moved on to its next board meanwhile.
                    const Json n = State();
                    if (n["cells"] == s["cells"] && host_->CanTap(c))
                        Send("tap " + std::to_string(c));
                    return;
                }
        }
        if (r < 8)
            for (const char* name : {"expand", "tips"})
                if (host_->CanPress(name)) return Send(std::string("press ") + name);
        if (r < 9) return RandomTap(s);
        Send("frames " + std::to_string(10 + Roll(50)));
    }

    // One or two taps on a calm board, each checked against the rules.
    void Taps(bool legal) {
        Json s = Calm();
        if (s.is_null() || !Quiet(s)) return Send("frames " + std::to_string(1 + Roll(10)));
        Board b = BoardOf(s);
        std::vector<int> plan;
        const int sel = s["selected"];
        if (legal) {
            const std::vector<std::pair<int, int>> pairs = b.Pairs();
            std::vector<int> partners;
            for (auto [a, c] : pairs) {
                if (a == sel) partners.push_back(c);
                if (c == sel) partners.push_back(a);
            }
            for (int tries = 0; tries < 12 && plan.empty(); ++tries) {
                if (!partners.empty()) {
                    const int c = Pick(partners);
                    if (host_->CanTap(c)) plan = {c};
                } else if (!pairs.empty() && sel < 0) {
                    auto [a, c] = Pick(pairs);
                    if (host_->CanTap(a) && host_->CanTap(c))
                        plan = Roll(2) ? std::vector<int>{a, c} : std::vector<int>{c, a};
                } else {
                    break;
                }
            }
            if (plan.empty()) plan = {PickTappable(b)};
        } else {
            const int n = 1 + Roll(3);
            // Now and then an empty place, which must do nothing.
            for (int i = 0; i < n; ++i)
                plan.push_back(PickTappable(b, /*digit=*/Roll(8) != 0));
        }
        for (int t : plan) {
            if (t < 0) break;
            if (!Quiet(s) || !host_->CanTap(t)) break;
            s = CheckedTap(s, t);
            if (s.is_null()) return;
        }
    }

    // Taps cell t on the calm board of state s and checks the next state against the rules.
    // Returns the new state, or null when the board is no longer calm.
    Json CheckedTap(const Json& s, int t) {
        const Board b = BoardOf(s);
        const int sel = s["selected"];
        const int score = s["score"], stage = s["stage"];
        const bool audio = s["record"]["audioOn"] == true;
        Send("tap " + std::to_string(t));
        Json n = State();
        const Board after = BoardOf(n);
        const Json& sounds = n["sounds"];
        auto expect = [&](bool ok, const std::string& what) {
            if (!ok) Fail("tap " + std::to_string(t) + ": " + what);
        };
        if (b.Empty(t)) {
            expect(after.cells == b.cells && n["selected"] == sel && sounds.empty(),
                   "a tap on an empty place changed something");
            return n;
        }
        if (sel == t || sel < 0 || !b.Match(sel, t)) {
            expect(after.cells == b.cells, "a tap that removes nothing changed the board");
            expect(n["selected"] == t, "the tapped cell is not the selection");
            expect(n["score"] == score, "a tap that removes nothing scored");
            if (audio && sel != t) expect(Contains(sounds, "CellTap"), "no tap sound");
            return n;
        }
        if (!b.Removable(sel, t)) {
            ++fig_.refused;
            expect(after.cells == b.cells, "a blocked pair changed the board");
            expect(n["selected"] == -1, "a blocked pair kept a selection");
            expect(n["score"] == score, "a blocked pair scored");
            if (audio) expect(Contains(sounds, "CellError"), "no error sound for a blocked pair");
            return n;
        }
        ++fig_.pairs;
        NoteMove(s, n);
        const Board expected = b.Remove({sel, t});
        expect(n["selected"] == -1, "a removed pair left a selection");
        expect(n["score"].get<int>() > score, "a removed pair scored nothing");
        if (audio) expect(Contains(sounds, "Eliminate"), "no removal sound");
        if (expected.cells.empty()) {
            expect(n["stage"] == stage + 1, "clearing the board did not raise the stage");
            return Json();
        }
        expect(after.cells == expected.cells, "the board after the pair is not the rules' board");
        if (!expected.AnyPair() && n["items"]["expand"] == 0) {
            expect(n["state"] == "GAMEOVER", "no pair and no expansion left, yet the game goes on");
            expect(n["highScore"] >= n["score"], "game over without the best score kept");
            return Json();
        }
        expect(n["state"] == "GAMING", "the game left play with a pair or an expansion left");
        return n;
    }

    void Hint() {
        Json s = Calm();
        if (s.is_null() || !Quiet(s) || !host_->CanPress("tips")) return Send("frames 3");
        const int tips = s["items"]["tips"];
        const bool pair = BoardOf(s).AnyPair();
        const bool audio = s["record"]["audioOn"] == true;
        Send("press tips");
        Json n = State();
        ++fig_.hints;
        if (n["cells"] != s["cells"] || n["selected"] != s["selected"])
            Fail("a hint changed the board");
        const int expectTips = tips > 0 && pair ? tips - 1 : tips;
        if (n["items"]["tips"] != expectTips)
            Fail("a hint with " + std::to_string(tips) + " left and " + (pair ? "a" : "no") +
                 " pair left " + n["items"]["tips"].dump());
        if (audio && tips > 0 && !Contains(n["sounds"], pair ? "Tips" : "NoEliminate"))
            Fail("a hint made no sound");
    }

    void Expand() {
        Json s = Calm();
        if (s.is_null() || !Quiet(s) || !host_->CanPress("expand")) return Send("frames 3");
        const int left = s["items"]["expand"];
        const Board b = BoardOf(s);
        Send("press expand");
        if (left == 0) {
            Json n = State();
            if (n["cells"] != s["cells"] || n["state"] != "GAMING")
                Fail("an exhausted expansion did something");
            return;
        }
        ++fig_.expansions;
        // The expansion starts on the next frame.
        for (int w = 0; w < 30 && last_["state"] == "GAMING" && last_["cells"] == s["cells"]; ++w) {
            Send("frames 1");
            State();
        }
        Board expected = b;
        for (int v : b.DigitsInOrder())
            expected.cells.push_back(v);
        // The last expansion leaving no pair ends the game, as a removal that leaves none does.
        if (left == 1 && !expected.AnyPair()) {
            for (int w = 0; w < 20 * 60 && last_["state"] == "EXPANDING"; w += 5) {
                Send("frames 5");
                State();
            }
            if (last_["state"] != "GAMEOVER")
                Fail("the last expansion left no pair, yet the game goes on");
            if (last_["highScore"] < last_["score"]) Fail("game over without the best score kept");
            return;
        }
        Json n = Settle(20);
        if (!Quiet(n)) Fail("an expansion did not come back to play");
        NoteMove(s, n);
        if (n["items"]["expand"] != left - 1) Fail("an expansion did not spend one");
        if (BoardOf(n).cells != expected.cells) Fail("the expanded board is not the rules' board");
    }

    void PickUpHammer() {
        Json s = Calm();
        if (s.is_null() || !Quiet(s) || !host_->CanPress("hammer")) return Send("frames 3");
        const int hammers = s["items"]["hammer"];
        Send("press hammer");
        Json n = State();
        if (n["hammer"]["selected"] != (hammers > 0))
            Fail("the hammer button with " + std::to_string(hammers) + " left did not " +
                 (hammers > 0 ? "pick it up" : "refuse"));
        if (n["items"]["hammer"] != hammers) Fail("picking the hammer up spent one");
        if (hammers > 0) Send("frames " + std::to_string(Roll(40)));
    }

    void HammerMove(const Json& s0) {
        const int r = Roll(10);
        // A knock under way (flying out, knocking or flying home) is left to land.
        if (host_->KnockUnderWay()) return Send("frames " + std::to_string(1 + Roll(20)));
        if (r == 0 && host_->CanPress("hammerself")) {
            Send("press hammerself");
            if (State()["hammer"]["selected"] == true)
                Fail("tapping the picked-up hammer did not put it back");
            return;
        }
        if (r == 1) {
            const int hammers = s0["items"]["hammer"];
            if (!host_->CanPress("tips")) return Send("frames 2");
            Send("press tips");
            Json n = State();
            if (n["hammer"]["selected"] == true || n["items"]["hammer"] != hammers)
                Fail("a hint press did not put the idle hammer back for free");
            return;
        }
        if (s0["hammer"]["knocking"] == true || s0["state"] != "GAMING" || !NoPanel(s0))
            return Send("frames 5");
        Send("frames 2");
        Json s = State();
        if (s["cellCenters"] != s0["cellCenters"]) return;
        const Board b = BoardOf(s);
        const int t = PickTappable(b);
        const int hammers = s["items"]["hammer"];
        if (t < 0 || hammers == 0) return Send("frames 2");
        const int sel = s["selected"];
        const int score = s["score"], stage = s["stage"];
        Send("tap " + std::to_string(t));
        Json n = State();
        ++fig_.knocks;
        if (n["items"]["hammer"] != hammers - 1) Fail("a knock did not spend exactly one hammer");
        if (n["cells"] != s["cells"]) Fail("a knocked cell went before the impact");
        // Taps on cells while it flies, knocks and flies home do nothing at all. A tap during which
        // the hammer got home was an ordinary one, and then the end is not compared.
        bool ordinaryTap = false;
        for (int i = 0; i < 1 + Roll(3); ++i) {
            Send("frames " + std::to_string(Roll(30)));
            Json m = State();
            if (m["hammer"]["selected"] == false) break;
            const int other = PickTappable(BoardOf(m));
            if (other < 0) continue;
            Send("tap " + std::to_string(other));
            ++fig_.blockedTaps;
            Json k = State();
            if (k["hammer"]["selected"] == false) {
                ordinaryTap = true;
                break;
            }
            if (k["items"]["hammer"] != hammers - 1)
                Fail("a tap during a knock spent another hammer");
            // The impact may renumber the cells meanwhile; otherwise nothing moves.
            if (k["cells"] == m["cells"] && k["selected"] != m["selected"])
                Fail("a tap during a knock selected a cell");
        }
        for (int w = 0; w < 300 && last_["hammer"]["selected"] == true; w += 10) {
            Send("frames 10");
            State();
        }
        Json e = last_;
        if (e["hammer"]["selected"] == true) Fail("the hammer did not come home within 5 s");
        if (e["items"]["hammer"] != hammers - 1) Fail("a knock spent more than one hammer");
        if (ordinaryTap) return;
        if (e["score"] != score) Fail("a knocked cell scored");
        NoteMove(s, e);
        std::vector<int> moved;
        const Board expected = b.Remove({t}, &moved);
        if (expected.cells.empty()) {
            if (e["stage"].get<int>() != stage + 1)
                Fail("knocking the last cell did not raise the stage");
            return;
        }
        if (e["stage"] != stage) return;  // a clear came through other taps; nothing to compare
        if (BoardOf(e).cells != expected.cells)
            Fail("the board after the knock is not the rules' board");
        // The selection stays; when its row left with the knock, it has no place to compare.
        const int newSel = sel < 0 ? -1 : moved[static_cast<size_t>(sel)];
        if ((sel < 0 || newSel >= 0) && e["selected"] != newSel)
            Fail("a knock moved the selection");
    }

    // The state after a move the bot made on a calm board, and the one before it.
    void NoteMove(const Json& before, const Json& after) {
        if (!after.contains("undo")) return undoBefore_.reset();
        undoBefore_ = before;
        undoStepsAfter_ = after["undo"]["steps"];
    }

    void Undo() {
        Json s = Calm();
        if (s.is_null() || !Quiet(s) || !host_->CanPress("undo")) return Send("frames 3");
        const bool ready = s["undo"]["ready"] == true;
        const int steps = s["undo"]["steps"];
        Send("press undo");
        Json n = State();
        if (!ready) {
            ++fig_.refusedUndos;
            if (n["cells"] != s["cells"] || n["score"] != s["score"] || n["items"] != s["items"])
                Fail("an undo with nothing to take back changed the game");
            return;
        }
        ++fig_.undos;
        if (n["undo"]["steps"] != steps - 1) Fail("an undo did not take exactly one step back");
        if (n["items"]["tips"] != s["items"]["tips"]) Fail("an undo gave a hint back");
        if (n["highScore"] != s["highScore"]) Fail("an undo changed the best score");
        if (undoBefore_ && undoStepsAfter_ == steps) {
            const Json& b = *undoBefore_;
            for (const char* member : {"cells", "score", "stage", "cols", "rows"})
                if (n[member] != b[member])
                    Fail(std::string("after an undo the ") + member +
                         " are not those before the move: " + n[member].dump() + " against " +
                         b[member].dump());
            if (n["items"]["expand"] != b["items"]["expand"] ||
                n["items"]["hammer"] != b["items"]["hammer"])
                Fail("an undo did not give back what the move spent");
        }
        undoBefore_.reset();
    }

    void OpenSettings() {
        if (!host_->CanPress("settings")) return Send("frames 2");
        Send("press settings");
        Send("frames " + std::to_string(20 + Roll(30)));
    }

    void SettingsMove(const Json& s) {
        const int r = Roll(88);
        const char* name = r < 12   ? "audio"
                           : r < 24 ? "vibrate"
                           : r < 79 ? "close"
                           : r < 80 ? "restart"
                           : r < 84 ? "keepgame"
                                    : "allowundo";
        if (!host_->CanPress(name)) return Send("frames 5");
        const bool restart = std::string(name) == "restart";
        const bool gaming = s["state"] == "GAMING";
        Send(std::string("press ") + name);
        if (restart) {
            // A panel closing under the press may take it nowhere; a restart begins at once.
            if (State()["state"] != "RESTARTING") return;
            Json n = Settle(15);
            if (gaming) {
                if (n["stage"] != 1 || n["score"] != 0)
                    Fail("a restart did not start a new game at stage 1");
                EndGame(fig_.restarts);
            }
            return;
        }
        if (std::string(name) == "close") return Send("frames " + std::to_string(10 + Roll(30)));
        Json n = State();
        if (r >= 80 && n["panels"]["settings"] == true) {
            ++fig_.switches;
            const char* member = r < 84 ? "keepGame" : "allowUndo";
            if (n["record"].value(member, false) == s["record"].value(member, false))
                Fail(std::string("the ") + name + " switch did not change the record");
            if (r < 84 && !n["record"].value(member, false) &&
                !n["record"]["levelData"]["cells"].empty())
                Fail("turning keeping off left the snapshot");
            if (r >= 84) undoBefore_.reset();
            return;
        }
        // A panel closing under the press takes nothing.
        if (r < 24 && n["panels"]["settings"] == true) {
            ++fig_.switches;
            const char* member = r < 12 ? "audioOn" : "vibrateOn";
            if (n["record"][member] == s["record"][member])
                Fail(std::string("the ") + name + " switch did not change the record");
        }
    }

    void Drag() {
        Json s = Calm();
        if (s.is_null() || !Quiet(s) || s["cellCenters"].empty()) return Send("frames 2");
        const Json& centers = s["cellCenters"];
        const Json from = centers[static_cast<size_t>(Roll(static_cast<int>(centers.size())))];
        const int dy = (Roll(2) ? 1 : -1) * (60 + Roll(400));
        Send("drag " + std::to_string(from[0].get<int>()) + " " +
             std::to_string(from[1].get<int>()) + " " + std::to_string(from[0].get<int>()) + " " +
             std::to_string(from[1].get<int>() + dy));
        Json n = State();
        if (n["cells"] != s["cells"] || n["selected"] != s["selected"])
            Fail("a drag over the board acted as a tap");
    }

    void RandomTap(const Json& s) {
        const size_t n = s["cells"].size();
        if (n > 0 && Roll(2) == 0) {
            Send("tap " + std::to_string(Roll(static_cast<int>(n))));
        } else {
            Send("tapat " + std::to_string(Roll(1080)) + " " + std::to_string(Roll(1920)));
        }
    }

    void DeleteRecord() {
        Json s = State();
        Send("debug clearlocal");
        ++fig_.deletions;
        recordDeleted_ = true;
        forgotConsent_ = forgotConsent_ || s["record"]["privacyPass"] == true;
        forgotTutorial_ = forgotTutorial_ || s["record"]["guideFinish"] == true;
        Json n = State();
        if (n["record"]["privacyPass"] != s["record"]["privacyPass"] ||
            n["record"]["guideFinish"] != s["record"]["guideFinish"])
            Fail("deleting the record changed the game's consent or tutorial flags");
        if (Slurp(RecordPath())) Fail("the deleted record's file is still there");
    }

    Options opt_;
    std::mt19937_64 rng_;
    std::unique_ptr<BotHost> host_;
    std::unique_ptr<app::Automation> automation_;
    std::ostringstream out_, err_;
    std::vector<std::string> script_;
    std::optional<std::string> launchRecord_;
    Json last_;
    Figures fig_;
    uint64_t gameSeed_ = 0;
    std::string dataDir_;
    bool recordDeleted_ = false;
    // Flags a deletion in this launch took: the session keeps them, no file carries them.
    bool forgotConsent_ = false, forgotTutorial_ = false;
    // The calm state before the bot's last move of the board, and the undo steps right after it:
    // an undo while the steps still say so must bring that state back.
    std::optional<Json> undoBefore_;
    int undoStepsAfter_ = -1;
    int highScore_ = -1, movesInGame_ = 0, gameScore_ = 0, gameStage_ = 1;
};

int Usage() {
    std::cerr << "usage: numbermatch_bot [--games N] [--seed S] [--max-moves M] [--verbose]\n";
    return 2;
}

}  // namespace
}  // namespace bot

int main(int argc, char** argv) {
    bot::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--games") {
            const char* v = value();
            if (!v || (o.games = std::atoi(v)) < 1) return bot::Usage();
        } else if (a == "--seed") {
            const char* v = value();
            if (!v) return bot::Usage();
            o.seed = std::strtoull(v, nullptr, 10);
        } else if (a == "--max-moves") {
            const char* v = value();
            if (!v || (o.maxMoves = std::atoi(v)) < 1) return bot::Usage();
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            return bot::Usage();
        }
    }
    return bot::Bot(o).Run();
}
