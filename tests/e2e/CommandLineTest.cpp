// CommandLineTest.cpp: --help lists every option; every bad start gives one line and status 2.
#include <gtest/gtest.h>

#include "Run.h"

namespace {

using e2e::Execute;

// Each name is looked for as a plain substring of the help text, so a new option or command is
// covered only once it is added to these lists by hand. EXPECT lets one run report every missing
// name.
TEST(CommandLine, HelpListsEveryOption) {
    e2e::Result r = Execute({"--help"});
    EXPECT_EQ(r.status, 0);
    for (const char* opt : {"--help", "--headless", "--script", "--seed", "--data-dir", "--font",
                            "--fps", "--no-network", "--connect-timeout", "--request-timeout",
                            "--size", "--replay", "--reduced-motion", "--no-online"})
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
    for (const char* cmd : {"frames", "wait", "tap", "tapat", "drag", "press", "debug", "deal",
                            "state", "moves", "screenshot", "quit"})
        EXPECT_NE(r.out.find(cmd), std::string::npos) << cmd;
}

// The script and data folder passed here are usable unless the case is about them, so each start
// has a single thing wrong and the one error line must name it.
TEST(CommandLine, BadStartsGiveOneClearLineAndStatusTwo) {
    e2e::TempDir dir;
    std::string script = dir.Write("s.txt", "quit\n");
    // This file serves two cases: as a --font that exists but holds no font, and as the parent in
    // plainFile + "/sub", a folder that cannot be created because its parent is a file.
    std::string plainFile = dir.Write("plain", "x");
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--seed", "abc"}, "--seed"},
        {{"--seed"}, "--seed needs a value"},
        {{"--size", "10x10"}, "--size"},
        {{"--connect-timeout", "0"}, "--connect-timeout"},
        {{"--headless"}, "--script"},
        {{"--headless", "--script", dir.File("missing.txt"), "--data-dir", dir.path()},
         "missing.txt"},
        {{"--headless", "--script", script, "--font", dir.File("nofont.ttf"), "--data-dir",
          dir.path()},
         "nofont.ttf"},
        {{"--headless", "--script", script, "--font", plainFile, "--data-dir", dir.path()}, "font"},
        {{"--headless", "--script", script, "--data-dir", plainFile + "/sub"}, "data folder"},
    };
    for (const Case& c : cases) {
        e2e::Result r = Execute(c.args);
        std::string args;
        for (const auto& a : c.args)
            args += a + " ";
        EXPECT_EQ(r.status, 2) << args << r.err;
        // ASSERT leaves the whole test at the first case with more or fewer lines, so later cases
        // don't run; the EXPECT checks carry on.
        ASSERT_EQ(r.ErrLines().size(), 1u) << args << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << args << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
}

// SDL's offscreen driver would open a window nobody can see. LookTest.cpp uses it with a script
// and gets status 0; without one the program must stop with 1, not the 2 of a bad command line.
TEST(CommandLine, WithoutADisplayAndWithoutAScriptItRefusesToRunInvisibly) {
    e2e::TempDir dir;
    e2e::Result r = e2e::Execute({"--data-dir", dir.path(), "--no-network"},
                                 {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST(CommandLine, WithNoDisplayAtAllOnlyTheGamesOwnLineIsPrinted) {
    // As on a machine with neither X nor Wayland: SDL tries them all, and the Wayland library
    // would print a line of its own about XDG_RUNTIME_DIR.
    e2e::TempDir dir;
    e2e::Result r =
        e2e::Execute({"--data-dir", dir.path(), "--no-network"}, {{"DISPLAY", ""},
                                                                  {"WAYLAND_DISPLAY", ""},
                                                                  {"XDG_RUNTIME_DIR", ""},
                                                                  {"SDL_VIDEODRIVER", ""},
                                                                  {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.ErrLines().size(), 1u) << r.err;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("numbermatch: no display", 0), 0u) << r.err;
}

}  // namespace
