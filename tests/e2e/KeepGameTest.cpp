// KeepGameTest.cpp: the real program keeps the game through a kill, and a player who never turns
// the switches on gets the record's bytes of before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "e2e/Run.h"

namespace {

using Json = nlohmann::json;

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program reading its script from a pipe, so the test can kill it between two commands.
class LiveProgram {
  public:
    explicit LiveProgram(const std::string& dataDir) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            execl(NM_BINARY, NM_BINARY, "--headless", "--no-network", "--seed", "7", "--data-dir",
                  dataDir.c_str(), "--script", "-", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame_ = fdopen(in[1], "w");
        fromGame_ = fdopen(out[0], "r");
    }
    ~LiveProgram() {
        if (toGame_) fclose(toGame_);
        if (fromGame_) fclose(fromGame_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // Sends the lines and returns the state line the last of them asked for.
    Json Ask(const std::string& lines) {
        fputs((lines + "\nstate\n").c_str(), toGame_);
        fflush(toGame_);
        std::string line;
        for (int c; (c = fgetc(fromGame_)) != EOF && c != '\n';)
            line.push_back(static_cast<char>(c));
        return Json::parse(line, nullptr, false);
    }
    // Ends the script, as a closed window does: the program keeps the game and exits.
    bool QuitNow() {
        fputs("quit\n", toGame_);
        fflush(toGame_);
        int ws = 0;
        waitpid(pid_, &ws, 0);
        pid_ = -1;
        return WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
    }
    void KillNow() {
        kill(pid_, SIGKILL);
        int ws = 0;
        waitpid(pid_, &ws, 0);
        killed_ = WIFSIGNALED(ws) && WTERMSIG(ws) == SIGKILL;
        pid_ = -1;
    }
    bool killed() const { return killed_; }

  private:
    pid_t pid_ = -1;
    FILE* toGame_ = nullptr;
    FILE* fromGame_ = nullptr;
    bool killed_ = false;
};

std::string KeepingRecord() {
    std::string r = e2e::ReturningPlayerRecord();
    r.pop_back();
    return r + R"(,"keepGame":true})";
}

TEST(KeepGame, AKillRightAfterARemovalWasShownRelaunchesOnThatBoard) {
    e2e::TempDir dir;
    dir.Write("userdata.json", KeepingRecord());
    Json shown;
    {
        LiveProgram game(dir.path());
        Json dealt = game.Ask("wait 4\ndeal 6 1 1 2 3 4 5 6 7 8 9 2 3 4 4 8 1 7 6");
        ASSERT_FALSE(dealt.is_discarded());
        // Two removals: the second is the one that must not be lost.
        game.Ask("tap 0\ntap 1\nwait 0.5");
        shown = game.Ask("tap 12\ntap 13\nframes 1");
        ASSERT_EQ(shown["cells"][12], 0) << shown.dump();
        game.KillNow();
        ASSERT_TRUE(game.killed());
    }
    e2e::Result r = e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", "-"},
        {}, "wait 4\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Json resumed = Json::parse(r.OutLines().at(0));
    for (const char* member : {"cells", "score", "stage", "cols", "items"})
        EXPECT_EQ(resumed[member], shown[member]) << member;
}

// A kill or a close while the hammer flies to its cell: the next launch has the hammer spent and
// the cell gone, or neither (the count used to be written at the tap, the board at the impact).
TEST(KeepGame, AKnockCutShortByAKillOrACloseKeepsItsHammerWithItsBoard) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "closed" : "killed");
        e2e::TempDir dir;
        dir.Write("userdata.json", KeepingRecord());
        Json before;
        {
            LiveProgram game(dir.path());
            before = game.Ask("wait 4\ndeal 6 1 2 3 4 5 6 7 8 9 2 3 5\npress hammer\nwait 0.6");
            ASSERT_FALSE(before.is_discarded());
            const Json flying = game.Ask("tap 3\nframes 10");
            ASSERT_TRUE(flying["hammer"]["knocking"]) << flying.dump();
            ASSERT_EQ(flying["cells"][3], 4);
            if (close)
                ASSERT_TRUE(game.QuitNow());
            else
                game.KillNow();
        }
        e2e::Result r = e2e::Execute({"--headless", "--no-network", "--seed", "7", "--data-dir",
                                      dir.path(), "--script", "-"},
                                     {}, "wait 4\nstate\nquit\n");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json resumed = Json::parse(r.OutLines().at(0));
        ASSERT_EQ(resumed["cells"].size(), 12u) << resumed.dump();
        const int hammers = before["items"]["hammer"].get<int>();
        const bool gone = resumed["cells"][3] == 0;
        EXPECT_EQ(resumed["items"]["hammer"], gone ? hammers - 1 : hammers)
            << "the cell is " << (gone ? "gone" : "there");
    }
}

TEST(KeepGame, ADefaultSessionWritesTheRecordsNineMembersAndNoMore) {
    e2e::TempDir dir;
    // A first run, then a returning player's game with a removal and a settings visit.
    e2e::Result first = e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", "-"},
        {}, "frames 5\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(Slurp(dir.File("userdata.json")),
              R"({"privacyPass":false,"highScore":0,"stage":1,"guideFinish":false,)"
              R"("tipsItemCount":3,"hammerItemCount":3,"levelData":{"cells":[],"stage":0,)"
              R"("expandLeft":0,"score":0,"cols":0},"audioOn":true,"vibrateOn":true})");
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    e2e::Result played = e2e::Execute(
        {"--headless", "--no-network", "--seed", "7", "--data-dir", dir.path(), "--script", "-"},
        {}, "wait 4\ndeal 6 5 5 1 2\ntap 0\ntap 1\npress settings\nwait 1\npress close\nquit\n");
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_EQ(Slurp(dir.File("userdata.json")),
              R"({"privacyPass":true,"highScore":0,"stage":1,"guideFinish":true,)"
              R"("tipsItemCount":3,"hammerItemCount":2,"levelData":{"cells":[],"stage":0,)"
              R"("expandLeft":0,"score":0,"cols":0},"audioOn":true,"vibrateOn":true})");
}

}  // namespace
