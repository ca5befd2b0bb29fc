// LayerCheckTest.cpp: scripts/check-layers knows the service's layer: engine, game and its own
// libraries are fine; a platform folder, the app, SDL or curl are not; and no game file may
// reach into the service.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Harness.h"

namespace servertest {
namespace {

// Builds a miniature source tree in a temporary directory and runs the real Python script on it
// twice through a shell. The first run sees only permitted includes and must exit with zero.
// Forbidden ones are then added to the same tree, so the order of the two runs matters.
TEST(LayerCheck, TheServiceUsesEngineGameAndItsOwnLibrariesOnly) {
    TempDir dir;
    const std::filesystem::path src = dir.path() + "/src";
    auto write = [&](const std::string& rel, const std::string& text) {
        // An ofstream does not create missing folders, so the parent comes first.
        std::filesystem::create_directories((src / rel).parent_path());
        std::ofstream(src / rel) << text;
    };
    write("engine/Node.h", "#pragma once\n#include <vector>\n");
    write("game/Rules/Replay.h", "#pragma once\n#include \"engine/Node.h\"\n");
    write(
        "server/Fine.cpp",
        "#include \"game/Rules/Replay.h\"\n#include \"engine/Node.h\"\n#include \"server/Fine.h\"\n"
        "#include <boost/beast/http.hpp>\n#include <sqlite3.h>\n#include <libpq-fe.h>\n"
        "#include <unicode/uchar.h>\n#include <openssl/evp.h>\n#include <sys/resource.h>\n");
    write("server/Fine.h", "#pragma once\n#include <string>\n");
    auto run = [&] {
        // popen reads only standard output, so 2>&1 brings error messages into the text too.
        const std::string command =
            "python3 " NM_SOURCE_DIR "/scripts/check-layers " + src.string() + " 2>&1";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        char buf[512];
        while (p && fgets(buf, sizeof buf, p))
            out += buf;
        // pclose gives a wait status, not the bare exit code (exit 1 arrives as 256 on Linux), so
        // the test only compares it with zero.
        const int status = p ? pclose(p) : -1;
        return std::make_pair(status, out);
    };
    auto [ok, okText] = run();
    EXPECT_EQ(ok, 0) << okText;

    // The order of these includes fixes the line numbers 1 to 5 expected below.
    write("server/Bad.cpp",
          "#include \"platform/sdl/SdlWindow.h\"\n#include \"app/GameSession.h\"\n"
          "#include <SDL2/SDL.h>\n#include <curl/curl.h>\n#include <emscripten.h>\n");
    write("game/Leak.cpp", "#include \"server/Fine.h\"\n");
    auto [bad, text] = run();
    EXPECT_NE(bad, 0);
    for (const std::string& fault :
         {"src/server/Bad.cpp:1: server may not include 'platform/sdl/SdlWindow.h'",
          "src/server/Bad.cpp:2: server may not include 'app/GameSession.h'",
          "src/server/Bad.cpp:3: server may not include <SDL2/SDL.h>",
          "src/server/Bad.cpp:4: server may not include <curl/curl.h>",
          "src/server/Bad.cpp:5: server may not include <emscripten.h>",
          "src/game/Leak.cpp:1: game may not include 'server/Fine.h'"})
        EXPECT_NE(text.find(fault), std::string::npos) << fault << "\n" << text;
    // Fine.cpp is still in the tree on this run, so a fault naming it would be a false alarm.
    EXPECT_EQ(text.find("Fine.cpp"), std::string::npos) << text;
}

}  // namespace
}  // namespace servertest
