// OnlineTest.cpp: the real program's rankings and daily board against the real score service
// (numbermatch-server on SQLite, a free loopback port): agreeing and naming, a ranked game and a
// daily game played to their end and ranked, a second player who sees the first, a game finished
// with the service down and sent after a relaunch, a kill -9 with a game queued, deleting
// everything; and with both switches off, the whole-game script sends nothing but the rules'
// start-up read, and every screen, state line and record is that of the game built without them.
// The games are real: a player of the rules' own core (rules::Match) plays the
// run's seed alongside the program and taps what it chose, so the service's replay accepts them.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "Run.h"
#include "game/Board/PairSearch.h"
#include "game/Rules/DailySeed.h"
#include "game/Rules/Match.h"

extern char** environ;

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Reads one line from fd within `seconds`; false on time-out or end.
bool ReadLine(int fd, std::string& buffer, std::string& line, double seconds) {
    const auto until = Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        if (size_t nl = buffer.find('\n'); nl != std::string::npos) {
            line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[65536];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        buffer.append(buf, static_cast<size_t>(n));
    }
}

// numbermatch-server on a SQLite file of the test; a restart keeps the file.
class Service {
  public:
    explicit Service(std::string database) : database_(std::move(database)) { Start(); }
    ~Service() { Stop(); }
    void Start() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<std::string> args{NM_SERVER_BINARY,      "--listen",
                                      "127.0.0.1:0",         "--database",
                                      "sqlite:" + database_, "--no-rate-limits"};
        std::vector<char*> argv = Pointers(args);
        posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        std::string buffer, line;
        if (ReadLine(out[0], buffer, line, 20)) {
            const size_t at = line.find("127.0.0.1:");
            if (at != std::string::npos) port_ = std::atoi(line.c_str() + at + 10);
        }
        close(out[0]);
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/leaderboard"; }
    int MeStatus(const std::string& secret) const {
        httplib::Client client("127.0.0.1", port_);
        auto r = client.Get("/v1/players/me", {{"Authorization", "Bearer " + secret}});
        return r ? r->status : -1;
    }

  private:
    std::string database_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The program headless on a pipe: lines go in as the test decides them, state lines come out.
// Headless frames run as fast as they can, so a wait for the service is a loop of short waits
// bounded in real time.
class Game {
  public:
    Game(const std::string& dir, const std::string& url) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, in[1]);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::vector<std::string> args{
            NM_BINARY, "--headless",        "--seed", "5",        "--data-dir",
            dir,       "--leaderboard-url", url,      "--script", "-"};
        std::vector<char*> argv = Pointers(args);
        posix_spawn(&pid_, NM_BINARY, &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Game() {
        if (in_ >= 0) Send("quit\n");
        if (in_ >= 0) close(in_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        if (out_ >= 0) close(out_);
    }
    void Send(const std::string& lines) {
        if (write(in_, lines.data(), lines.size()) < 0) ADD_FAILURE() << "the program is gone";
    }
    // The game in play as the rules recorded it (the `moves` line: seed, moves, score, stage).
    Json Moves() {
        Send("moves\n");
        std::string line;
        if (!ReadLine(out_, buffer_, line, 60)) return Json();
        return Json::parse(line, nullptr, false);
    }
    Json State() {
        Send("state\n");
        std::string line;
        if (!ReadLine(out_, buffer_, line, 60)) return Json();
        return Json::parse(line, nullptr, false);
    }
    // Short waits until `done` holds for the state line, within `seconds` of real time.
    Json WaitFor(const std::function<bool(const Json&)>& done, double seconds = 10) {
        const auto until =
            Clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        Json s;
        do {
            Send("wait 0.05\n");
            s = State();
            if (s.is_discarded() || s.is_null() || done(s)) return s;
        } while (Clock::now() < until);
        return s;
    }
    void Kill9() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        close(in_);
        in_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

Json OnlineOf(const Json& s) {
    return s.is_object() && s.contains("online") ? s["online"] : Json::object();
}

Json PlayerFile(const e2e::TempDir& dir) {
    std::ifstream in(dir.File("online.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    return Json::parse(ss.str(), nullptr, false);
}

// The player file once it shows what `done` looks for (the store writes it on its own thread, a
// moment after the frame that changed it), or as it is after a few seconds.
Json PlayerFileOnce(const e2e::TempDir& dir, const std::function<bool(const Json&)>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Json f = PlayerFile(dir);
    while (!(f.is_object() && done(f)) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        f = PlayerFile(dir);
    }
    return f;
}

// A position whose centre lies inside the board window, so that its tap reaches its cell.
bool InWindow(const Json& s, int i) {
    if (!s.contains("cellCenters") || !s.contains("boardWindow") ||
        i >= static_cast<int>(s["cellCenters"].size()))
        return false;
    const double x = s["cellCenters"][i][0], y = s["cellCenters"][i][1];
    const double wx = s["boardWindow"][0], wy = s["boardWindow"][1];
    const double ww = s["boardWindow"][2], wh = s["boardWindow"][3];
    return x > wx + 40 && x < wx + ww - 40 && y > wy + 40 && y < wy + wh - 40;
}

double CentreY(const Json& s, int i) {
    return s["cellCenters"][i][1].get<double>();
}

// Drags the board so that canvas height `y` comes to the middle of its window, waits for it to
// settle and returns the state then. A quick drag throws the board, which glides on after the
// finger lifts: the content travels `gain` times as far as the finger, as measured on the drags
// before (a drag of the whole gap would overshoot, and the next one back again, for ever). A
// drag shorter than the threshold would be a tap, so it is at least 60 units.
Json ScrollTowards(Game& game, const Json& s, double y, double& gain) {
    const double mid = s["boardWindow"][1].get<double>() + s["boardWindow"][3].get<double>() / 2;
    double dy = (mid - y) / gain;
    if (std::abs(dy) < 60) dy = dy < 0 ? -60 : 60;
    dy = std::clamp(dy, -900.0, 900.0);
    const double from = mid - dy / 2;
    game.Send("drag 540 " + std::to_string(from) + " 540 " + std::to_string(from + dy) +
              "\nwait 1\n");
    Json after = game.State();
    // Every cell moves with the content; one held at the board's end moved less, and the next
    // drag, made longer, is measured again.
    if (after.is_object() && !after["cellCenters"].empty()) {
        const double moved = CentreY(after, 0) - CentreY(s, 0);
        if (moved * dy > 0) gain = std::clamp(moved / dy, 1.0, 4.0);
    }
    return after;
}

// Plays the game in play to its end: the rules' core plays the same seed, choosing the first
// pair whose cells are in view (or an expansion when there is no pair), and the program is tapped
// the same way once its board has settled. When no pair is in view, the board is dragged to the
// first pair, or, for a pair further apart than the window is tall, to each of its cells in turn
// (a drag keeps the pick). The score is compared with the core's after every move.
::testing::AssertionResult PlayToTheEnd(Game& game, uint32_t seed) {
    game::rules::Match match(seed);
    std::vector<game::CellPair> pairs;
    Json s = game.State();
    double gain = 1;
    // Brings cell i into view; false when a few drags could not.
    auto bring = [&](int i) {
        for (int tries = 0; tries < 6 && !InWindow(s, i); ++tries)
            s = ScrollTowards(game, s, CentreY(s, i), gain);
        return InWindow(s, i);
    };
    for (int moves = 0; moves < 3000 && !match.Over(); ++moves) {
        pairs.clear();
        game::search::FindPairs(match.Grid(), match.TotalCells(), &pairs);
        const int stage = match.Stage();
        if (!pairs.empty()) {
            const auto seen = std::find_if(pairs.begin(), pairs.end(), [&](game::CellPair p) {
                return InWindow(s, p.first) && InWindow(s, p.second);
            });
            game::CellPair pair = seen != pairs.end() ? *seen : pairs[0];
            const auto [a, b] = pair;
            std::string taps;
            if (seen == pairs.end()) {
                const double span = std::abs(CentreY(s, a) - CentreY(s, b));
                if (span < s["boardWindow"][3].get<double>() - 200) {
                    for (int tries = 0; tries < 6 && !(InWindow(s, a) && InWindow(s, b)); ++tries)
                        s = ScrollTowards(game, s, (CentreY(s, a) + CentreY(s, b)) / 2, gain);
                } else {
                    if (!bring(a))
                        return ::testing::AssertionFailure() << "cell " << a << " not in view";
                    game.Send("tap " + std::to_string(a) + "\nwait 0.3\n");
                    s = game.State();
                    taps = "";
                    if (!bring(b))
                        return ::testing::AssertionFailure() << "cell " << b << " not in view";
                    taps = "tap " + std::to_string(b);
                }
                if (taps.empty() && !(InWindow(s, a) && InWindow(s, b)))
                    return ::testing::AssertionFailure()
                           << "no pair in view: " << a << " " << b << " window "
                           << s["boardWindow"].dump() << " centres " << s["cellCenters"][a].dump()
                           << " " << s["cellCenters"][b].dump() << " state " << s["state"]
                           << " cells " << s["cells"].dump();
            }
            if (taps.empty()) taps = "tap " + std::to_string(a) + "\ntap " + std::to_string(b);
            if (!match.Pair(a, b, false).empty()) return ::testing::AssertionFailure() << "pair";
            // A cleared board shows its card before the next stage is dealt.
            game.Send(taps + (match.Stage() != stage ? "\nwait 8\n" : "\nwait 1.2\n"));
        } else if (match.Expand().empty()) {
            match.Settle();
            game.Send("press expand\nwait 3\n");
        } else {
            break;
        }
        s = game.State();
        if (!match.Over() && s["score"] != match.Score())
            return ::testing::AssertionFailure()
                   << "after move " << moves << " the program has " << s["score"]
                   << " points and the rules " << match.Score();
    }
    if (!match.Over()) return ::testing::AssertionFailure() << "the game did not end";
    game.Send("wait 4\n");
    s = game.State();
    if (s["state"] != "GAMEOVER")
        return ::testing::AssertionFailure() << "the program is not at game over: " << s["state"];
    return ::testing::AssertionSuccess() << match.Score();
}

// The seed the game in play was dealt from, once the player file holds it as the game's run (0:
// the game is no run).
uint32_t RunSeed(Game& game, const e2e::TempDir& dir) {
    const Json moves = game.Moves();
    if (!moves.is_object() || !moves.contains("seed")) return 0;
    const uint32_t seed = moves["seed"].get<uint32_t>();
    const Json f = PlayerFileOnce(dir, [seed](const Json& f) {
        return f.contains("currentRun") && f["currentRun"].value("seed", 0u) == seed;
    });
    return f.contains("currentRun") && f["currentRun"].value("seed", 0u) == seed ? seed : 0;
}

struct Online : ::testing::Test {
    e2e::TempDir serviceDir;
    std::string database = serviceDir.path() + "/scores.sqlite3";
    e2e::TempDir ann;
    void SetUp() override { ann.Write("userdata.json", e2e::ReturningPlayerRecord()); }

    // Consent and a nickname; then waits until the service gave the player a run.
    static Json AgreeAndName(Game& g, const std::string& name) {
        g.Send("wait 3\npress settings\nwait 0.5\npress ranking\nwait 0.5\n");
        const Json asked = g.State();
        EXPECT_TRUE(OnlineOf(asked)["panels"]["consent"].get<bool>()) << asked.dump();
        EXPECT_FALSE(OnlineOf(asked)["registered"].get<bool>());
        g.Send("press rankagree\nwait 0.5\ndebug nickname " + name + "\nwait 0.5\n");
        return g.WaitFor([](const Json& s) { return OnlineOf(s).value("nextRun", false); });
    }
    // A new game from the settings, dealt from the run at hand.
    static void NewGame(Game& g) {
        g.Send("press settings\nwait 0.5\npress restart\nwait 4\n");
        g.State();  // once it has run those lines
    }
};

TEST_F(Online, APlayerAgreesNamesThemselfAndSeesTheRankOfAGameAndADailyGame) {
    Service service(database);
    ASSERT_GT(service.port(), 0);
    std::string today;
    {
        Game g(ann.path(), service.Url());
        const Json named = OnlineOf(AgreeAndName(g, "Ann"));
        EXPECT_TRUE(named["ranking"].get<bool>());
        EXPECT_EQ(named["nickname"], "Ann");
        ASSERT_TRUE(named["nextRun"].get<bool>()) << named.dump();
        NewGame(g);
        const uint32_t seed = RunSeed(g, ann);
        ASSERT_NE(seed, 0u);
        ASSERT_TRUE(PlayToTheEnd(g, seed));
        Json normal = g.WaitFor([](const Json& s) {
            return OnlineOf(s)["lastRank"].is_object() &&
                   OnlineOf(s)["lastRank"].value("players", 0) > 0;
        });
        Json o = OnlineOf(normal);
        EXPECT_EQ(o["lastRank"]["board"], "all") << o.dump();
        EXPECT_EQ(o["lastRank"]["rank"], 1);
        EXPECT_EQ(o["finishLine"], "第 1 名 · 共 1 人");
        EXPECT_EQ(o["queued"], 0);
        today = o["daily"]["date"];

        // The daily board from the settings: the game in play ends only once the player says so.
        g.Send(
            "press finish\nwait 4\npress settings\nwait 0.5\npress daily\nwait 0.5\n"
            "press dailystart\nwait 0.5\n");
        EXPECT_TRUE(OnlineOf(g.State())["panels"]["confirm"].get<bool>());
        g.Send("press confirmyes\nwait 4\n");
        EXPECT_EQ(OnlineOf(g.State())["game"], "daily");
        ASSERT_TRUE(PlayToTheEnd(g, game::rules::DailySeed(today)));
        Json daily = OnlineOf(g.WaitFor([&](const Json& s) {
            return OnlineOf(s)["lastRank"].value("board", "") == "daily:" + today &&
                   OnlineOf(s)["lastRank"].value("players", 0) > 0;
        }));
        EXPECT_EQ(daily["lastRank"]["rank"], 1) << daily.dump();
        EXPECT_EQ(daily["finishLine"], "第 1 名 · 共 1 人");
        EXPECT_TRUE(daily["daily"]["played"].get<bool>());
        EXPECT_EQ(daily["daily"]["streak"], 1);
        // The panel from the card: the day's board with the player highlighted.
        g.Send("press finishranks\n");
        Json ranks = OnlineOf(g.WaitFor([](const Json& s) {
            return OnlineOf(s)["ranks"].value("state", "") == "ready";
        }))["ranks"];
        EXPECT_EQ(ranks["board"], "daily:" + today);
        ASSERT_EQ(ranks["rows"].size(), 1u) << ranks.dump();
        EXPECT_EQ(ranks["rows"][0]["nickname"], "Ann");
        EXPECT_TRUE(ranks["rows"][0]["me"].get<bool>());
    }
    // The id and secret live in the player file, never in the record.
    const Json file = PlayerFile(ann);
    const std::string secret = file.value("secret", "");
    EXPECT_FALSE(secret.empty());
    std::ifstream record(ann.File("userdata.json"));
    std::stringstream text;
    text << record.rdbuf();
    EXPECT_EQ(text.str().find(secret), std::string::npos);
    EXPECT_EQ(text.str().find(file.value("id", "")), std::string::npos);

    // A second player on the same service sees the first on both boards.
    e2e::TempDir bob;
    bob.Write("userdata.json", e2e::ReturningPlayerRecord());
    Game b(bob.path(), service.Url());
    AgreeAndName(b, "Bob");
    for (const char* board : {"all", "daily"}) {
        b.Send(std::string(board) == "all" ? "press close\nwait 0.5\npress settings\nwait 0.5\n"
                                             "press ranks\n"
                                           : "press ranksdaily\n");
        Json r = OnlineOf(b.WaitFor([](const Json& s) {
            return OnlineOf(s)["ranks"].value("state", "") == "ready";
        }))["ranks"];
        ASSERT_EQ(r["rows"].size(), 1u) << board << " " << r.dump();
        EXPECT_EQ(r["rows"][0]["nickname"], "Ann");
        EXPECT_FALSE(r["rows"][0]["me"].get<bool>());
        EXPECT_EQ(r["board"], std::string(board) == "all" ? "all" : "daily:" + today);
    }
}

TEST_F(Online, AGameFinishedOfflineIsSentAfterARelaunchAndAKillLosesNothing) {
    // Two games, each begun on a run fetched while online and finished with the service down:
    // the first program quits, the second is killed once it has reported its queued game.
    Service service(database);
    ASSERT_GT(service.port(), 0);
    for (bool killed : {false, true}) {
        {
            Game g(ann.path(), service.Url());
            if (!killed)
                AgreeAndName(g, "Ann");
            else
                // Once this launch's first game has taken its run and the next one has come.
                g.WaitFor([](const Json& s) {
                    return s.value("totalCells", 0) > 0 && OnlineOf(s).value("nextRun", false);
                });
        }
        ASSERT_TRUE(PlayerFileOnce(ann, [](const Json& f) {
                        return f.contains("nextRun");
                    }).contains("nextRun"));
        service.Stop();
        {
            Game off(ann.path(),
                     "http://127.0.0.1:" + std::to_string(service.port()) + "/leaderboard");
            off.Send("wait 3\n");
            off.State();
            const uint32_t seed = RunSeed(off, ann);
            ASSERT_NE(seed, 0u);
            ASSERT_TRUE(PlayToTheEnd(off, seed));
            Json o = OnlineOf(off.WaitFor([](const Json& s) {
                return OnlineOf(s).value("finishLine", "") == "联网后将发送成绩";
            }));
            EXPECT_EQ(o["queued"], 1) << o.dump();
            EXPECT_EQ(o["finishLine"], "联网后将发送成绩");
            // Killed once the queued game is on the disk.
            PlayerFileOnce(
                ann, [](const Json& f) { return f.contains("queue") && f["queue"].size() == 1; });
            if (killed) off.Kill9();
        }
        ASSERT_EQ(PlayerFile(ann)["queue"].size(), 1u);
        service.Start();
        ASSERT_GT(service.port(), 0);
        Game on(ann.path(), service.Url());
        Json o = OnlineOf(on.WaitFor([](const Json& s) {
            return OnlineOf(s).value("queued", 1) == 0 && OnlineOf(s)["lastRank"].is_object();
        }));
        EXPECT_EQ(o["queued"], 0) << o.dump();
        EXPECT_EQ(o["lastRank"]["board"], "all");
        EXPECT_EQ(o["lastRank"]["rank"], 1);
    }
}

TEST_F(Online, DeletingLeavesNothingOnTheServiceAndTurnsTheSwitchOff) {
    Service service(database);
    ASSERT_GT(service.port(), 0);
    Game g(ann.path(), service.Url());
    AgreeAndName(g, "Ann");
    const std::string secret =
        PlayerFileOnce(ann, [](const Json& f) { return f.contains("secret"); }).value("secret", "");
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(service.MeStatus(secret), 200);
    // Asked first; cancelling keeps everything.
    g.Send("press close\nwait 0.5\npress settings\nwait 0.5\npress rankdelete\nwait 0.5\n");
    EXPECT_TRUE(OnlineOf(g.State())["panels"]["confirm"].get<bool>());
    g.Send("press confirmno\nwait 0.5\n");
    EXPECT_TRUE(OnlineOf(g.State())["registered"].get<bool>());
    g.Send("press rankdelete\nwait 0.5\npress confirmyes\n");
    Json gone =
        OnlineOf(g.WaitFor([](const Json& s) { return !OnlineOf(s).value("registered", true); }));
    EXPECT_FALSE(gone["ranking"].get<bool>());
    EXPECT_FALSE(gone["registered"].get<bool>());
    EXPECT_EQ(gone["nickname"], "");
    EXPECT_FALSE(gone["panels"]["confirm"].get<bool>());
    const int status = service.MeStatus(secret);
    EXPECT_TRUE(status == 401 || status == 404) << status;
    const Json file = PlayerFileOnce(ann, [](const Json& f) { return !f.contains("secret"); });
    EXPECT_FALSE(file.contains("id"));
    EXPECT_FALSE(file.contains("secret"));
    EXPECT_FALSE(file["ranking"].get<bool>());
}

// With both switches off the whole game sends one request, the rules' start-up read, writes no
// player file and its state lines carry no `online` member.
TEST_F(Online, WithBothSwitchesOffTheWholeGameSendsOnlyTheStartUpRead) {
    httplib::Server server;
    std::vector<std::string> seen;
    std::mutex m;
    server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(m);
        seen.push_back(req.method + " " + req.path);
        res.set_content("{\"board\":\"all\",\"entries\":[]}", "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    e2e::TempDir dir;
    const std::string script = std::string(NM_SOURCE_DIR) + "/tests/e2e/scripts/whole_game.txt";
    e2e::Result r = e2e::Execute(
        {"--headless", "--seed", "7", "--data-dir", dir.path(), "--leaderboard-url",
         "http://127.0.0.1:" + std::to_string(port) + "/leaderboard", "--script", script});
    server.stop();
    thread.join();
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& line : r.OutLines())
        EXPECT_FALSE(Json::parse(line).contains("online")) << line;
    EXPECT_FALSE(std::ifstream(dir.File("online.json")).good());
    // Headless, the program may end before its start-up read has reached the service.
    EXPECT_LE(seen.size(), 1u);
    for (const std::string& request : seen)
        EXPECT_EQ(request, "GET /leaderboard");
}

// Where two screenshots differ: how many pixels, and the box around them; empty when alike.
std::string Difference(const std::string& a, const std::string& b) {
    SDL_Surface* loaded[2] = {IMG_Load(a.c_str()), IMG_Load(b.c_str())};
    std::string out;
    if (!loaded[0] || !loaded[1]) {
        out = std::string("cannot read a screenshot: ") + IMG_GetError();
    } else {
        SDL_Surface* s[2];
        for (int i = 0; i < 2; ++i)
            s[i] = SDL_ConvertSurfaceFormat(loaded[i], SDL_PIXELFORMAT_RGBA32, 0);
        if (s[0]->w != s[1]->w || s[0]->h != s[1]->h) {
            out = "the sizes differ";
        } else {
            int n = 0, x0 = s[0]->w, y0 = s[0]->h, x1 = -1, y1 = -1;
            for (int y = 0; y < s[0]->h; ++y)
                for (int x = 0; x < s[0]->w; ++x) {
                    const auto at = [&](int i) {
                        return static_cast<const uint8_t*>(s[i]->pixels) + y * s[i]->pitch + x * 4;
                    };
                    if (std::equal(at(0), at(0) + 4, at(1))) continue;
                    ++n;
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            if (n)
                out = std::to_string(n) + " pixels differ within (" + std::to_string(x0) + "," +
                      std::to_string(y0) + ")-(" + std::to_string(x1) + "," + std::to_string(y1) +
                      ")";
        }
        SDL_FreeSurface(s[0]);
        SDL_FreeSurface(s[1]);
    }
    for (SDL_Surface* l : loaded)
        if (l) SDL_FreeSurface(l);
    return out;
}

// With both switches off, nothing of the rankings or the daily board shows: the stage map and HUD
// as a game opens, a stage cleared and the next board, and the game-over card are the pixels of
// the game built without them, on a phone and in landscape; the state lines and the record are
// the same bytes.
TEST(OnlineOff, EveryScreenStateLineAndRecordIsThatOfTheGameBuiltWithoutThem) {
    const char* screens[] = {"opening", "cleared", "next", "finish"};
    for (const char* size : {"390x844", "1280x720"}) {
        SCOPED_TRACE(size);
        e2e::TempDir dirs[2];
        e2e::Result runs[2];
        for (int built = 0; built < 2; ++built) {
            e2e::TempDir& dir = dirs[built];
            dir.Write("userdata.json", e2e::ReturningPlayerRecord());
            // A real game over: the expansions used up on a small board, then no pair left.
            std::string over = "deal 4 1 2 3 4\n";
            for (int i = 0; i < 5; ++i)
                over += "press expand\nwait 2.5\n";
            over += "deal 3 5 5 1 2 4 2\ntap 0\ntap 1\nwait 4\n";
            const std::string script =
                dir.Write("s.txt", "wait 3\nscreenshot " + dir.File("opening.png") +
                                       "\nstate\ndebug stagecleared\nwait 1.5\nscreenshot " +
                                       dir.File("cleared.png") + "\nwait 4\nscreenshot " +
                                       dir.File("next.png") + "\nstate\n" + over + "screenshot " +
                                       dir.File("finish.png") + "\nstate\nquit\n");
            std::vector<std::string> args{"--no-network", "--seed",   "3",        "--size", size,
                                          "--data-dir",   dir.path(), "--script", script};
            if (built == 1) args.push_back("--no-online");
            runs[built] = e2e::Execute(
                args, {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
            ASSERT_EQ(runs[built].status, 0) << runs[built].err;
        }
        ASSERT_EQ(Json::parse(runs[0].OutLines().back())["state"], "GAMEOVER");
        for (const char* screen : screens) {
            const std::string png = std::string(screen) + ".png";
            EXPECT_EQ(Difference(dirs[0].File(png), dirs[1].File(png)), "") << screen;
            e2e::KeepScreenshot(dirs[0].File(png),
                                std::string("online_off_") + screen + "_" + size + ".png");
        }
        EXPECT_EQ(runs[0].out, runs[1].out);
        EXPECT_EQ(e2e::Slurp(dirs[0].File("userdata.json")),
                  e2e::Slurp(dirs[1].File("userdata.json")));
        EXPECT_FALSE(std::ifstream(dirs[0].File("online.json")).good());
    }
    // The whole game, headless.
    const std::string script = std::string(NM_SOURCE_DIR) + "/tests/e2e/scripts/whole_game.txt";
    e2e::TempDir dirs[2];
    e2e::Result runs[2];
    for (int built = 0; built < 2; ++built) {
        std::vector<std::string> args{"--headless", "--no-network",     "--seed",   "7",
                                      "--data-dir", dirs[built].path(), "--script", script};
        if (built == 1) args.push_back("--no-online");
        runs[built] = e2e::Execute(args);
        ASSERT_EQ(runs[built].status, 0) << runs[built].err;
    }
    EXPECT_FALSE(runs[0].out.empty());
    EXPECT_EQ(runs[0].out, runs[1].out);
    EXPECT_EQ(e2e::Slurp(dirs[0].File("userdata.json")), e2e::Slurp(dirs[1].File("userdata.json")));
}

}  // namespace
