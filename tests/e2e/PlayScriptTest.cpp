// PlayScriptTest.cpp: scripts/play checks the command line before it installs or builds
// anything, in the program's own words, installs only the desktop's packages to play, and asks
// for a display only when a window is wanted. Run in its plan mode (NM_PLAY_PLAN=1), which
// prints the steps instead of taking them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "Run.h"

namespace {

const std::string kPlay = std::string(NM_SOURCE_DIR) + "/scripts/play";

// No display of any kind, whatever the machine running the tests has.
const std::map<std::string, std::string> kNoDisplay = {
    {"NM_PLAY_PLAN", "1"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};

// Starts from an environment with every display variable blank and lays the caller's entries over
// it by key. Passing only DISPLAY therefore leaves WAYLAND_DISPLAY and SDL_VIDEODRIVER empty, and
// plan mode stays on unless a caller overrides NM_PLAY_PLAN itself.
e2e::Result Play(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    e2e::Run run;
    run.program = kPlay;
    run.args = std::move(args);
    run.env = kNoDisplay;
    for (const auto& [k, v] : env)
        run.env[k] = v;
    return e2e::Execute(run);
}

// Quotes each argument so that an empty one still shows in a failure message: --script with an
// empty value prints as '--script' ''.
std::string Joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args)
        s += "'" + a + "' ";
    return s;
}

// The one line after a program's name prefix ("play: ", "numbermatch: "), or the whole output.
std::string Fault(const e2e::Result& r, const std::string& prefix) {
    // rfind with position 0 is a starts-with test. Output of no lines, of several lines or with
    // another prefix comes back whole in angle brackets, so a failed comparison shows all that was
    // printed.
    auto lines = r.ErrLines();
    if (lines.size() != 1 || lines[0].rfind(prefix, 0) != 0) return "<" + r.err + ">";
    return lines[0].substr(prefix.size());
}

// The real binary is the reference here: each bad line goes to both the script and the program,
// and no message text is written down in the test. A check or wording changed on one side must be
// changed on the other too.
TEST(PlayScript, RefusesEveryBadCommandLineInTheProgramsWordsBeforeBuilding) {
    e2e::TempDir dir;
    const std::string missing = dir.File("missing.txt");
    // Several values sit just past a limit: 18446744073709551616 is 2^64, one more than an
    // unsigned 64-bit seed can hold, and 9223372036854775808 is 2^63, one more than a signed
    // 64-bit timeout can hold. "--seed --headless" checks that an option's name is not swallowed
    // as a value, and the last case gives a directory where a script file is wanted.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"-x", "--headless"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "1x"},
        {"--seed", "18446744073709551616"},
        {"--seed", "--headless"},
        {"--size", "89x160"},
        {"--size", "540x"},
        {"--size", "540X960"},
        {"--size", "540x960x2"},
        {"--size", "8193x960"},
        {"--size", "99999999999x960"},
        {"--connect-timeout", "0"},
        {"--request-timeout", "-5"},
        {"--connect-timeout", "9223372036854775808"},
        {"--leaderboard-url", "ftp://example.org"},
        {"--data-dir", ""},
        {"--script", ""},
        {"--font"},
        {"--headless"},
        {"--headless", "--seed", "1", "--fps"},
        {"--headless", "--script", missing},
        {"--headless", "--script", dir.path()},
    };
    for (const auto& args : cases) {
        e2e::Result play = Play(args);
        e2e::Result program = e2e::Execute(args);
        EXPECT_EQ(play.status, 2) << Joined(args) << play.err;
        EXPECT_EQ(program.status, 2) << Joined(args) << program.err;
        // Plan mode prints its steps on standard output, so an empty one shows that the refusal
        // came before the first step.
        EXPECT_EQ(play.out, "") << Joined(args);  // nothing installed, built or run
        // The prefixes differ by design, so they are stripped and only the rest of the two lines
        // must match.
        EXPECT_EQ(Fault(play, "play: "), Fault(program, "numbermatch: ")) << Joined(args);
    }
}

TEST(PlayScript, AcceptsWhatTheProgramAcceptsAndRunsHeadlessWithoutADisplay) {
    e2e::TempDir dir;
    // The program really runs below, so it needs a script that ends it at once.
    const std::string script = dir.Write("s.txt", "quit\n");
    // The largest values that still fit: the seed is 2^64 - 1 and the request timeout 2^63 - 1.
    // The size has leading zeros, which must be read as plain decimal digits and not refused.
    const std::vector<std::string> args = {"--headless",
                                           "--script",
                                           script,
                                           "--seed",
                                           "18446744073709551615",
                                           "--size",
                                           "0540x0960",
                                           "--connect-timeout",
                                           "1",
                                           "--request-timeout",
                                           "9223372036854775807",
                                           "--leaderboard-url",
                                           "https://example.org/x",
                                           "--no-network",
                                           "--fps",
                                           "--verbose",
                                           "--data-dir",
                                           dir.File("data")};
    // Running the binary first proves that the line is valid, so a refusal by the script
    // afterwards is a disagreement between the two.
    e2e::Result program = e2e::Execute(args);
    EXPECT_EQ(program.status, 0) << program.err;

    e2e::Result play = Play(args);
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.err, "");
    auto lines = play.OutLines();
    // Fatal, because the checks below index three lines.
    ASSERT_EQ(lines.size(), 3u) << play.out;
    EXPECT_EQ(lines[0], "install: desktop");
    EXPECT_EQ(lines[1], "build: numbermatch in build/play");
    // The arguments must reach the program in the same order and spelling: 0540x0960 is passed on
    // as typed, not tidied to 540x960.
    EXPECT_EQ(
        lines[2], "run: build/play/numbermatch " + [&] {
            std::string s;
            for (const auto& a : args)
                s += (s.empty() ? "" : " ") + a;
            return s;
        }());
}

TEST(PlayScript, AWindowWithoutADisplayIsRefusedBeforeAnythingIsInstalled) {
    e2e::Result r = Play({"--seed", "3"});
    // Status 1, not the 2 of a bad command line: the arguments are fine and it is the surroundings
    // that fall short.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(Fault(r, "play: ").find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless --script FILE"), std::string::npos) << r.err;

    // Any display will do: X, Wayland, or an SDL driver chosen by hand.
    for (const auto& [var, value] :
         std::map<std::string, std::string>{{"DISPLAY", ":0"},
                                            {"WAYLAND_DISPLAY", "wayland-0"},
                                            {"SDL_VIDEODRIVER", "offscreen"}}) {
        // The other two variables stay blank in each round, so each one is shown to be enough by
        // itself.
        e2e::Result shown = Play({}, {{var, value}});
        EXPECT_EQ(shown.status, 0) << var << shown.err;
        EXPECT_EQ(shown.OutLines().at(0), "install: desktop") << var;
    }
}

TEST(PlayScript, EachCommandInstallsOnlyItsOwnGroup) {
    // Port 0 asks for a free port, so this does not depend on what the machine has in use.
    e2e::Result web = Play({"web", "0"});
    EXPECT_EQ(web.status, 0) << web.err;
    EXPECT_EQ(web.OutLines().at(0), "install: web server");

    // Asks install-deps for a group's packages, one per output line. A failed listing is recorded
    // but does not stop the test.
    auto list = [](const std::string& group) {
        e2e::Run run;
        run.program = std::string(NM_SOURCE_DIR) + "/scripts/install-deps";
        run.args = {"--list", group};
        e2e::Result r = e2e::Execute(run);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.OutLines();
    };
    // Compares whole names, so a longer package name that merely contains the wanted one does not
    // count.
    auto has = [](const std::vector<std::string>& packages, const std::string& p) {
        return std::find(packages.begin(), packages.end(), p) != packages.end();
    };
    const auto desktop = list("desktop"), webGroup = list("web"), all = list("all");
    for (const char* p : {"libsdl2-dev", "clang", "cmake", "fonts-wqy-microhei"})
        EXPECT_TRUE(has(desktop, p)) << p;
    // No browser, no emscripten, no test tool to play on the desktop; no browser to build the
    // page.
    for (const char* p : {"chromium", "firefox-esr", "webkit2gtk-driver", "emscripten", "nodejs",
                          "npm", "libgtest-dev", "xvfb"}) {
        EXPECT_FALSE(has(desktop, p)) << p;
        // Guards the check above, which a misspelt or renamed package would pass for the wrong
        // reason: the name must still appear in the full list. Only nodejs and npm are excused
        // from that.
        EXPECT_TRUE(has(all, p) || std::string(p) == "nodejs" || std::string(p) == "npm") << p;
    }
    EXPECT_TRUE(has(webGroup, "emscripten"));
    EXPECT_FALSE(has(webGroup, "chromium"));
    EXPECT_FALSE(has(webGroup, "libsdl2-dev"));
    // The service builds and runs on SQLite alone; the PostgreSQL server and the load tool are
    // for its tests and benchmark.
    const auto server = list("server"), tests = list("tests");
    // The tests group has to include what the service itself needs as well as its own tools.
    for (const char* p : {"libsqlite3-dev", "libpq-dev", "libboost-dev"}) {
        EXPECT_TRUE(has(server, p)) << p;
        EXPECT_TRUE(has(tests, p)) << p;
    }
    for (const char* p : {"postgresql", "wrk"}) {
        EXPECT_FALSE(has(server, p)) << p;
        EXPECT_TRUE(has(tests, p)) << p;
    }

    e2e::Run bad;
    bad.program = std::string(NM_SOURCE_DIR) + "/scripts/install-deps";
    bad.args = {"phone"};
    // An unknown group must be refused with its name quoted back.
    e2e::Result r = e2e::Execute(bad);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("'phone'"), std::string::npos) << r.err;
}

TEST(PlayScript, ABadOrBusyWebPortIsOneLineAndStatusTwoBeforeTheBuild) {
    // A port of this machine that is taken: a socket of ours listens on it.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; a fixed number could
    // already be taken.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Listening makes the port look taken to a probe that connects as well as to one that binds.
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t len = sizeof addr;
    // Only now is the chosen port known. It comes back in network byte order, hence the ntohs
    // below.
    ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const std::string busy = std::to_string(ntohs(addr.sin_port));

    // 65536 is one past the highest port, 65535. The text in says is only part of the expected
    // line.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"web", busy}, "port " + busy + " is in use"},
        {{"web", "http"}, "'http' is not a port number"},
        {{"web", "65536"}, "'65536' is not a port number"},
        {{"web", "-1"}, "'-1' is not a port number"},
        {{"web", "80", "81"}, "one PORT at most"},
    };
    for (const Case& c : cases) {
        e2e::Result r = Play(c.args);
        EXPECT_EQ(r.status, 2) << Joined(c.args) << r.err;
        EXPECT_EQ(r.out, "") << Joined(c.args);
        std::string line = Fault(r, "play: ");
        EXPECT_NE(line.find(c.says), std::string::npos) << Joined(c.args) << line;
        // Cases with a single port value must also show the usage hint; the one with two ports is
        // exempt.
        if (c.args.size() == 2)
            EXPECT_NE(line.find("scripts/play web PORT (0 picks a free one)"), std::string::npos)
                << line;
    }
    // Held until here because the script must find the port busy while the first case runs.
    close(s);
}

TEST(PlayScript, JobsMustBeAPositiveNumber) {
    for (const char* jobs : {"0", "x", "-2", ""}) {
        // The arguments stay the same and only JOBS changes. The empty value is accepted with
        // them, so the refusals of the others come from JOBS.
        e2e::Result r = Play({"--headless", "--script", "-"}, {{"JOBS", jobs}});
        if (std::string(jobs).empty()) {
            EXPECT_EQ(r.status, 0) << r.err;  // unset: every core
            continue;
        }
        EXPECT_EQ(r.status, 2) << jobs;
        EXPECT_NE(Fault(r, "play: ").find("JOBS"), std::string::npos) << r.err;
    }
}

}  // namespace
