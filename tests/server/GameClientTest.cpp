// GameClientTest.cpp: the game's own leaderboard client (the real program, headless on SDL's
// offscreen driver) against the real service: the read at start logs the top list, and the
// developer action's post of a bare score logs the service's refusal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "Games.h"
#include "ServerTestSupport.h"

extern char** environ;

namespace servertest {
namespace {

#ifdef NM_GAME_BINARY
// Runs the game with a script; its standard output and error, joined.
std::string RunGame(const std::string& url, const TempDir& dir, std::string& out) {
    {
        // Consent given and the tutorial done: the game opens on a normal level.
        std::ofstream(dir.path() + "/userdata.json")
            << R"({"privacyPass":true,"highScore":0,"stage":1,"guideFinish":true,)"
               R"("tipsItemCount":3,"hammerItemCount":2,"levelData":null,"audioOn":true,)"
               R"("vibrateOn":true})";
        std::ofstream(dir.path() + "/script.txt")
            << "wait 2\ndebug leaderboard\nwait 2\nstate\nquit\n";
    }
    const std::string outPath = dir.path() + "/out.txt", errPath = dir.path() + "/err.txt";
    std::vector<std::string> args = {
        NM_GAME_BINARY, "--verbose",         "--seed", "3",        "--data-dir",
        dir.path(),     "--leaderboard-url", url,      "--script", dir.path() + "/script.txt"};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    auto slurp = [](const std::string& p) {
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    out = slurp(outPath);
    return slurp(errPath);
}

TEST(GameClient, ReadsTheTopListAndLogsTheRefusalOfABareScore) {
    TempDir dir;
    Service service("sqlite:" + dir.path() + "/scores.sqlite3");
    ASSERT_TRUE(service.ok()) << service.output();
    // One honest game on the board.
    Player ann = NewPlayer(service.port(), "Ann");
    Reply run = Call(service.port(), "POST", "/v1/runs", Json{{"board", "all"}}, ann.secret);
    PlayedGame g = PlayGame(run.body["seed"].get<uint32_t>(), 1);
    ASSERT_EQ(
        Call(service.port(), "POST", "/v1/runs/" + run.body["run"].get<std::string>() + "/finish",
             Json{{"moves", g.moves}, {"score", g.score}, {"stage", g.stage}}, ann.secret)
            .status,
        200);

    std::string out;
    const std::string err = RunGame(service.Url() + "/leaderboard", dir, out);
    // The read's answer is logged as an ordinary message: the top list with Ann's score.
    const std::string listed =
        "\"nickname\":\"Ann\",\"rank\":1,\"score\":" + std::to_string(g.score);
    EXPECT_NE(err.find(listed), std::string::npos) << err;
    // The post of {"player":"test","score":100} is refused, and the game logs it as an error.
    const size_t line = out.find('{');
    ASSERT_NE(line, std::string::npos) << out << err;
    Json state = Json::parse(out.substr(line, out.find('\n', line) - line));
    ASSERT_EQ(state["log"].size(), 1u) << state["log"].dump();
    EXPECT_EQ(state["log"][0]["level"], "error");
    EXPECT_NE(state["log"][0]["text"].get<std::string>().find("422"), std::string::npos)
        << state["log"].dump();
    EXPECT_EQ(state["state"], "GAMING");
    // Nobody was ranked by the post.
    EXPECT_EQ(Call(service.port(), "GET", "/leaderboard").body["entries"].size(), 1u);
}
#endif

}  // namespace
}  // namespace servertest
