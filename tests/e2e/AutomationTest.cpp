// AutomationTest.cpp: headless scripts: the state line, bad lines, standard input, the seed,
// taps through hit testing and the saved record.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "Run.h"

namespace {

using Json = nlohmann::json;

struct Game {
    e2e::TempDir dir;
    // A player who has consented and finished the tutorial, unless fresh.
    explicit Game(bool fresh = false) {
        if (!fresh) dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    }
    e2e::Result Script(const std::string& text, std::vector<std::string> extra = {}) {
        std::string path = dir.Write("script.txt", text);
        std::vector<std::string> args{"--headless", "--no-network", "--seed",   "7",
                                      "--data-dir", dir.path(),     "--script", path};
        args.insert(args.end(), extra.begin(), extra.end());
        return e2e::Execute(args);
    }
};

// The script error is the last line on standard error (the start-up leaderboard read, which
// finds no service, logs its error before it).
std::string LastErrLine(const e2e::Result& r) {
    std::vector<std::string> lines = r.ErrLines();
    return lines.empty() ? std::string() : lines.back();
}

std::vector<Json> States(const e2e::Result& r) {
    std::vector<Json> out;
    for (const std::string& line : r.OutLines()) {
        Json j = Json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        out.push_back(j);
    }
    return out;
}

TEST(Automation, StateLineHasEveryMember) {
    Game g;
    e2e::Result r = g.Script("frames 10\nstate\nwait 0.5\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> s = States(r);
    ASSERT_EQ(s.size(), 2u);
    for (const char* m : {"frame", "time", "state", "stage", "score", "highScore", "cols", "rows",
                          "totalCells", "cells", "selected", "items", "hammer", "guide", "panels",
                          "record", "sounds", "vibrations", "log"})
        EXPECT_TRUE(s[0].contains(m)) << m;
    EXPECT_EQ(s[0]["frame"], 10);
    EXPECT_NEAR(s[0]["time"].get<double>(), 10.0 / 60.0, 1e-6);
    EXPECT_EQ(s[1]["frame"], 40);  // half a second at 1/60 s a frame
    for (const char* m : {"tips", "expand", "hammer"})
        EXPECT_TRUE(s[0]["items"].contains(m));
    for (const char* m : {"selected", "knocking"})
        EXPECT_TRUE(s[0]["hammer"].contains(m));
    for (const char* m : {"text", "hand", "tips", "expand"})
        EXPECT_TRUE(s[0]["guide"].contains(m));
    for (const char* m : {"privacy", "settings", "finish", "stageCleared"})
        EXPECT_TRUE(s[0]["panels"].contains(m)) << m;
    EXPECT_EQ(s[0]["record"]["privacyPass"], true);
    EXPECT_EQ(s[0]["selected"], -1);
}

TEST(Automation, BadLinesAreNamedAndNothingRuns) {
    struct Case {
        std::string line;
        std::string mentions;
    } cases[] = {
        {"jump 3", "unknown command 'jump'"},
        {"frames -1", "frames"},
        {"frames", "frames N"},
        {"wait soon", "not a number"},
        {"tap x", "cell index"},
        {"tapat 1", "tapat X Y"},
        {"drag 1 2 3", "drag X1 Y1 X2 Y2"},
        {"press nothing", "unknown name 'nothing'"},
        {"debug nothing", "unknown name 'nothing'"},
        {"deal 0 1 2", "column count"},
        {"deal 9 1 12", "digit"},
        {"state now", "state"},
        {"screenshot", "screenshot FILE"},
    };
    for (const Case& c : cases) {
        Game g;
        e2e::Result r = g.Script("state\n# a comment\n" + c.line + "\nquit\n");
        EXPECT_EQ(r.status, 2) << c.line;
        EXPECT_EQ(LastErrLine(r).rfind("line 3: ", 0), 0u) << c.line << ": " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.line << ": " << r.err;
        // A script file is checked whole before it runs: the first state line never printed.
        EXPECT_EQ(r.out, "") << c.line;
    }
}

TEST(Automation, CommandsThatCannotBeCarriedOutStopTheRun) {
    Game g;
    e2e::Result r = g.Script("frames 2\ntap 100000\nstate\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(LastErrLine(r).rfind("line 2: tap", 0), 0u) << r.err;
    // Headless there is no renderer to take a picture with.
    r = g.Script("screenshot " + g.dir.File("x.png") + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(LastErrLine(r).rfind("line 1: screenshot", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("renderer"), std::string::npos) << r.err;
}

TEST(Automation, StandardInputRunsLineByLine) {
    Game g;
    e2e::Result r =
        e2e::Execute({"--headless", "--no-network", "--data-dir", g.dir.path(), "--script", "-"},
                     {}, "frames 3\nstate\nbogus\nstate\n");
    EXPECT_EQ(r.status, 2);
    // Lines before the bad one have run.
    ASSERT_EQ(r.OutLines().size(), 1u);
    EXPECT_EQ(Json::parse(r.OutLines()[0])["frame"], 3);
    EXPECT_EQ(LastErrLine(r).rfind("line 3: ", 0), 0u) << r.err;
}

TEST(Automation, ScriptsThatCannotBeReadOrHaveEndlessLinesFailInOneLine) {
    Game g;
    const std::string endless(70000, 'f');  // no line end within the limit
    struct Case {
        std::string script;  // a path, or - for standard input
        std::string stdinText, stdinPath;
        std::string mentions;
    } cases[] = {
        {g.dir.path(), "", "", "folder"},
        {"/dev/zero", "", "", "line 1: longer than 65536"},
        {g.dir.Write("long.txt", "frames 1\n" + endless), "", "", "line 2: longer than 65536"},
        {"-", "frames 1\n" + endless + "\nstate\n", "", "line 2: longer than 65536"},
        {"-", "", g.dir.path(), "standard input could not be read"},
    };
    for (const Case& c : cases) {
        e2e::Run run;
        run.args = {"--headless", "--no-network", "--data-dir", g.dir.path(), "--script", c.script};
        run.stdinText = c.stdinText;
        run.stdinPath = c.stdinPath;
        e2e::Result r = e2e::Execute(run);
        EXPECT_EQ(r.status, 2) << c.script;
        // A file is read whole before the game starts; standard input runs as it comes, so the
        // start-up leaderboard error may come first.
        if (c.script != "-") EXPECT_EQ(r.ErrLines().size(), 1u) << c.script;
        EXPECT_NE(LastErrLine(r).find(c.mentions), std::string::npos)
            << c.script << ": " << r.err.substr(0, 300);
        EXPECT_EQ(r.out, "") << c.script;
    }
}

// A pipe given by name that never ends (a script generator, a FIFO) runs as it comes, as
// standard input does, instead of being read whole first: its quit ends the program while the
// writer still holds the pipe open.
TEST(Automation, AScriptPipeThatNeverEndsRunsAsItStreams) {
    Game g;
    const std::string fifo = g.dir.File("script.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::atomic<bool> finished{false}, heldToTheEnd{false};
    std::thread writer([&] {
        std::ofstream out(fifo);
        out << "frames 3\nstate\nquit\n" << std::flush;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!finished && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        heldToTheEnd = finished.load();
    });
    e2e::Result r =
        e2e::Execute({"--headless", "--no-network", "--data-dir", g.dir.path(), "--script", fifo});
    finished = true;
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.OutLines().size(), 1u) << r.err;
    EXPECT_EQ(Json::parse(r.OutLines()[0])["frame"], 3);
    EXPECT_TRUE(heldToTheEnd) << "the program waited for the pipe's end before it ran";
}

TEST(Automation, SameSeedDealsTheSameBoard) {
    const std::string script = "wait 3\nstate\nquit\n";
    Game a, b;
    e2e::Result ra = a.Script(script), rb = b.Script(script);
    ASSERT_EQ(ra.status, 0) << ra.err;
    ASSERT_EQ(rb.status, 0) << rb.err;
    Json sa = States(ra).at(0), sb = States(rb).at(0);
    EXPECT_EQ(sa["state"], "GAMING");
    EXPECT_FALSE(sa["cells"].empty());
    EXPECT_EQ(sa["cells"], sb["cells"]);
    Game c;
    e2e::Result rc = c.Script(script, {"--seed", "8"});
    ASSERT_EQ(rc.status, 0) << rc.err;
    EXPECT_NE(States(rc).at(0)["cells"], sa["cells"]);
}

TEST(Automation, DealThenTapAPairRemovesItThroughHitTesting) {
    Game g;
    // Two rows of six: 1 and 9 side by side match.
    e2e::Result r = g.Script(
        "wait 3\n"
        "deal 6 1 9 2 3 4 5 6 7 2 3 4 5\n"
        "state\n"
        "tap 0\n"
        "state\n"
        "tap 1\n"
        "wait 1\n"
        "state\n"
        "quit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> s = States(r);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["cols"], 6);
    EXPECT_EQ(s[0]["cells"][0], 1);
    EXPECT_EQ(s[0]["cells"][1], 9);
    EXPECT_EQ(s[1]["selected"], 0);
    EXPECT_EQ(s[2]["cells"][0], 0);
    EXPECT_EQ(s[2]["cells"][1], 0);
    EXPECT_GT(s[2]["score"].get<int>(), 0);
    EXPECT_EQ(s[2]["selected"], -1);
}

TEST(Automation, DeveloperActionsReachTheGame) {
    Game g;
    e2e::Result r = g.Script(
        "wait 3\n"
        "debug finish\n"
        "wait 3\n"
        "state\n"
        "press finish\n"
        "wait 1\n"
        "state\n"
        "debug clearlocal\n"
        "frames 1\n"
        "quit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> s = States(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]["state"], "GAMEOVER");
    EXPECT_EQ(s[0]["panels"]["finish"], true);
    EXPECT_EQ(s[0]["sounds"], Json::array({"GameOver"}));
    EXPECT_EQ(s[1]["panels"]["finish"], false);  // its restart control closed it
    EXPECT_EQ(s[1]["sounds"], Json::array());    // sounds are reported once
    EXPECT_FALSE(std::ifstream(g.dir.File("userdata.json")).good());  // the record was deleted
}

TEST(Automation, SettingsPanelSwitchesSoundThroughTheRecord) {
    Game g;
    e2e::Result r = g.Script(
        "wait 3\n"
        "press settings\n"
        "wait 1\n"
        "state\n"
        "press audio\n"
        "wait 0.5\n"
        "press close\n"
        "wait 1\n"
        "state\n"
        "tap 0\n"
        "state\n"
        "quit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> s = States(r);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["panels"]["settings"], true);
    EXPECT_EQ(s[0]["sounds"], Json::array({"ButtonClick", "OpenPanel"}));
    EXPECT_EQ(s[1]["panels"]["settings"], false);
    EXPECT_EQ(s[1]["record"]["audioOn"], false);
    // With sound off a tap is silent, but it still vibrates.
    EXPECT_EQ(s[2]["sounds"], Json::array());
    EXPECT_FALSE(s[2]["vibrations"].empty());
    std::ifstream in(g.dir.File("userdata.json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Json::parse(text)["audioOn"], false);  // saved, not only held
}

TEST(Automation, FirstRunShowsConsentAndDisagreeEndsTheProgram) {
    Game g(/*fresh=*/true);
    e2e::Result r = g.Script("frames 5\nstate\npress disagree\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<Json> s = States(r);
    ASSERT_EQ(s.size(), 1u);  // the program ended before the second state
    EXPECT_EQ(s[0]["panels"]["privacy"], true);
    // Nothing was agreed to: the next launch asks again.
    std::ifstream in(g.dir.File("userdata.json"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json rec = Json::parse(text, nullptr, false);
    if (!rec.is_discarded()) EXPECT_EQ(rec["privacyPass"], false);
}

}  // namespace
