// OnlineTest.cpp: the real program's rankings and daily board against a score service on a
// loopback port (tests/online/stand_in_service.py, its state in a file so it can stop and come
// back): agreeing and naming, a ranked game and a daily game, a second player, a game finished
// offline and sent later, a kill -9 with a game queued, and deleting everything.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "Run.h"

extern char** environ;

namespace {

using Json = nlohmann::json;

// The stand-in service as a child process on a port the OS picked.
class Service {
  public:
    explicit Service(const std::string& stateFile) {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        posix_spawn_file_actions_addclose(&fa, out[0]);
        std::string script = std::string(NM_SOURCE_DIR) + "/tests/online/stand_in_service.py";
        std::vector<std::string> args{"python3", script, "--port", "0", "--state", stateFile};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawnp(&pid_, "python3", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        port_ = std::atoi(line.c_str());
    }
    ~Service() { Stop(); }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/leaderboard"; }
    // GET /v1/players/me with a player's secret: the status.
    int MeStatus(const std::string& secret) const {
        httplib::Client client("127.0.0.1", port_);
        auto r = client.Get("/v1/players/me", {{"Authorization", "Bearer " + secret}});
        return r ? r->status : -1;
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

const std::string kGameOver =
    "deal 4 1 2 3 4\n"
    "press expand\nwait 2.5\npress expand\nwait 2.5\npress expand\nwait 2.5\n"
    "press expand\nwait 2.5\npress expand\nwait 2.5\n"
    "deal 3 5 5 1 2 4 2\ntap 0\ntap 1\nwait 4\n";

std::string Agree(const std::string& name) {
    return "wait 2\npress settings\nwait 0.5\npress ranking\nwait 0.5\nstate\npress rankagree\n"
           "wait 0.5\ndebug nickname " +
           name + "\nwait 1.5\nstate\n";
}

// A new game in the settings, once the run fetched ahead is at hand.
const std::string kNewGame = "press settings\nwait 0.5\npress restart\nwait 4\n";
// From the game-over card: a new game, then the daily board from the settings, which asks before
// it ends the game in play.
const std::string kDaily =
    "press finish\nwait 4\npress settings\nwait 0.5\npress daily\nwait 0.5\npress dailystart\n"
    "wait 0.5\npress confirmyes\nwait 4\n";

struct Launch {
    e2e::Result result;
    std::vector<Json> states;
};

Launch Play(const e2e::TempDir& dir, const std::string& url, const std::string& script) {
    const std::string path = dir.Write("script.txt", script + "quit\n");
    Launch l;
    // Windowed on the offscreen driver: frames are paced in real time, so answers arrive.
    l.result = e2e::Execute(
        {"--seed", "5", "--data-dir", dir.path(), "--leaderboard-url", url, "--script", path},
        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    for (const std::string& line : l.result.OutLines())
        l.states.push_back(Json::parse(line, nullptr, false));
    return l;
}

Json PlayerFile(const e2e::TempDir& dir) {
    std::ifstream in(dir.File("online.json"));
    std::stringstream ss;
    ss << in.rdbuf();
    return Json::parse(ss.str(), nullptr, false);
}

struct Online : ::testing::Test {
    e2e::TempDir serviceDir;
    std::string stateFile = serviceDir.File("service.json");
    e2e::TempDir ann;
    void SetUp() override { ann.Write("userdata.json", e2e::ReturningPlayerRecord()); }
};

TEST_F(Online, APlayerAgreesNamesThemselfAndSeesTheRankOfAGameAndADailyGame) {
    Service service(stateFile);
    ASSERT_GT(service.port(), 0);
    Launch l = Play(ann, service.Url(),
                    Agree("Ann") + kNewGame + kGameOver + "state\n" + kDaily + kGameOver +
                        "state\npress finishranks\nwait 1.5\nstate\n");
    ASSERT_EQ(l.result.status, 0) << l.result.err;
    ASSERT_EQ(l.states.size(), 5u) << l.result.out;
    // The consent panel is up and the switch still off: nothing was sent for it yet.
    EXPECT_TRUE(l.states[0]["online"]["panels"]["consent"].get<bool>());
    EXPECT_FALSE(l.states[0]["online"]["ranking"].get<bool>());
    EXPECT_FALSE(l.states[0]["online"]["registered"].get<bool>());
    Json named = l.states[1]["online"];
    EXPECT_TRUE(named["ranking"].get<bool>());
    EXPECT_EQ(named["nickname"], "Ann");
    EXPECT_TRUE(named["registered"].get<bool>());
    EXPECT_TRUE(named["nextRun"].get<bool>());
    // The normal game's rank, on the card too.
    Json normal = l.states[2]["online"];
    EXPECT_EQ(l.states[2]["state"], "GAMEOVER");
    EXPECT_EQ(normal["lastRank"]["board"], "all");
    EXPECT_EQ(normal["lastRank"]["rank"], 1);
    EXPECT_EQ(normal["finishLine"], "第 1 名 · 共 1 人");
    EXPECT_EQ(normal["queued"], 0);
    // The daily game's, on the day's board, and the day marked in the calendar.
    Json daily = l.states[3]["online"];
    const std::string today = daily["daily"]["date"];
    EXPECT_EQ(daily["lastRank"]["board"], "daily:" + today);
    EXPECT_EQ(daily["finishLine"], "第 1 名 · 共 1 人");
    EXPECT_TRUE(daily["daily"]["played"].get<bool>());
    EXPECT_EQ(daily["daily"]["streak"], 1);
    // The panel from the card shows the day's board with the player highlighted.
    Json ranks = l.states[4]["online"]["ranks"];
    EXPECT_EQ(ranks["board"], "daily:" + today);
    EXPECT_EQ(ranks["state"], "ready");
    ASSERT_EQ(ranks["rows"].size(), 1u) << ranks.dump();
    EXPECT_EQ(ranks["rows"][0]["nickname"], "Ann");
    EXPECT_TRUE(ranks["rows"][0]["me"].get<bool>());
    // The id and secret live in the player file, never in the record.
    Json file = PlayerFile(ann);
    EXPECT_FALSE(file.value("secret", "").empty());
    std::ifstream record(ann.File("userdata.json"));
    std::stringstream text;
    text << record.rdbuf();
    EXPECT_EQ(text.str().find(file.value("secret", "")), std::string::npos);
    EXPECT_EQ(text.str().find("ranking"), std::string::npos);

    // A second player on the same service sees the first on both boards.
    e2e::TempDir bob;
    bob.Write("userdata.json", e2e::ReturningPlayerRecord());
    Launch b = Play(bob, service.Url(),
                    Agree("Bob") +
                        "press settings\nwait 0.5\npress ranks\nwait 1.5\nstate\npress "
                        "ranksdaily\nwait 1.5\nstate\n");
    ASSERT_EQ(b.result.status, 0) << b.result.err;
    ASSERT_EQ(b.states.size(), 4u);
    for (size_t i : {2, 3}) {
        Json r = b.states[i]["online"]["ranks"];
        ASSERT_EQ(r["rows"].size(), 1u) << r.dump();
        EXPECT_EQ(r["rows"][0]["nickname"], "Ann");
        EXPECT_FALSE(r["rows"][0]["me"].get<bool>());
    }
    EXPECT_EQ(b.states[2]["online"]["ranks"]["board"], "all");
    EXPECT_EQ(b.states[3]["online"]["ranks"]["board"], "daily:" + today);
}

TEST_F(Online, AGameFinishedOfflineIsSentAfterARelaunchWithTheServiceUp) {
    std::string secret;
    {
        Service service(stateFile);
        Launch l = Play(ann, service.Url(), Agree("Ann"));
        ASSERT_EQ(l.result.status, 0) << l.result.err;
        ASSERT_TRUE(l.states[1]["online"]["nextRun"].get<bool>());
    }
    // The service is down: the run kept from the last launch deals the game, which waits.
    Launch off = Play(ann, "http://127.0.0.1:9/leaderboard", "wait 3\n" + kGameOver + "state\n");
    ASSERT_EQ(off.result.status, 0) << off.result.err;
    Json queued = off.states.at(0)["online"];
    EXPECT_EQ(queued["queued"], 1);
    EXPECT_EQ(queued["finishLine"], "联网后将发送成绩");
    EXPECT_TRUE(queued["lastRank"].is_null());
    EXPECT_EQ(PlayerFile(ann)["queue"].size(), 1u);

    Service again(stateFile);
    Launch on = Play(ann, again.Url(), "wait 2\nstate\n");
    ASSERT_EQ(on.result.status, 0) << on.result.err;
    Json sent = on.states.at(0)["online"];
    EXPECT_EQ(sent["queued"], 0);
    EXPECT_EQ(sent["lastRank"]["board"], "all");
    EXPECT_EQ(sent["lastRank"]["rank"], 1);
}

// The program reads its script from a pipe that stays open, so it is still running when the
// test kills it, after it reported the queued game.
TEST_F(Online, AKillWithAGameQueuedLosesNothing) {
    {
        Service service(stateFile);
        ASSERT_EQ(Play(ann, service.Url(), Agree("Ann")).result.status, 0);
    }
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> args{NM_BINARY,
                                  "--seed",
                                  "5",
                                  "--data-dir",
                                  ann.path(),
                                  "--leaderboard-url",
                                  "http://127.0.0.1:9/leaderboard",
                                  "--script",
                                  "-"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e)
        envs.push_back(*e);
    envs.push_back("SDL_VIDEODRIVER=offscreen");
    envs.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (auto& e : envs)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, NM_BINARY, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    const std::string script = "wait 3\n" + kGameOver + "state\n";
    ASSERT_EQ(write(in[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(in[1]);
    close(out[0]);
    ASSERT_EQ(Json::parse(line, nullptr, false)["online"]["queued"], 1) << line;

    Service service(stateFile);
    Launch on = Play(ann, service.Url(), "wait 2\nstate\n");
    ASSERT_EQ(on.result.status, 0) << on.result.err;
    EXPECT_EQ(on.states.at(0)["online"]["queued"], 0);
    EXPECT_EQ(on.states.at(0)["online"]["lastRank"]["rank"], 1);
}

TEST_F(Online, DeletingLeavesNothingOnTheServiceAndTurnsTheSwitchOff) {
    Service service(stateFile);
    Launch l = Play(ann, service.Url(), Agree("Ann") + kNewGame + kGameOver);
    ASSERT_EQ(l.result.status, 0) << l.result.err;
    const std::string secret = PlayerFile(ann).value("secret", "");
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(service.MeStatus(secret), 200);
    // Asked first; "cancel" keeps everything.
    Launch d = Play(ann, service.Url(),
                    "wait 1\npress settings\nwait 0.5\npress rankdelete\nwait 0.5\nstate\n"
                    "press confirmno\nwait 0.5\nstate\npress rankdelete\nwait 0.5\n"
                    "press confirmyes\nwait 1.5\nstate\n");
    ASSERT_EQ(d.result.status, 0) << d.result.err;
    ASSERT_EQ(d.states.size(), 3u);
    EXPECT_TRUE(d.states[0]["online"]["panels"]["confirm"].get<bool>());
    EXPECT_TRUE(d.states[1]["online"]["registered"].get<bool>());
    Json gone = d.states[2]["online"];
    EXPECT_FALSE(gone["ranking"].get<bool>());
    EXPECT_FALSE(gone["registered"].get<bool>());
    EXPECT_EQ(gone["nickname"], "");
    EXPECT_FALSE(gone["panels"]["confirm"].get<bool>());
    const int status = service.MeStatus(secret);
    EXPECT_TRUE(status == 401 || status == 404) << status;
    Json file = PlayerFile(ann);
    EXPECT_FALSE(file.contains("id"));
    EXPECT_FALSE(file.contains("secret"));
    EXPECT_FALSE(file["ranking"].get<bool>());
}

}  // namespace
