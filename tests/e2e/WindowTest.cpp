// WindowTest.cpp: the real window under Xvfb, driven by the X server's own mouse events
// (xdotool): a click on the consent button reaches it through the letterbox mapping, and a
// quit request ends the program cleanly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Run.h"

namespace {

bool Have(const char* tool) {
    std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

TEST(Window, MouseClicksReachControlsThroughTheLetterbox) {
    if (!Have("xvfb-run") || !Have("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    e2e::TempDir dir;
    std::string record = dir.File("userdata.json");
    // The consent button sits at (270, 585) of a 540 x 960 window. Widened to 1080 x 960, the
    // canvas moves right by 270 pixels: the old spot is in the bar and must do nothing.
    std::ostringstream sh;
    sh << "set -u\n"
       // Under the sanitizers, X11's D-Bus and GL drivers leave allocations at exit that are
       // not ours; the offscreen tests keep the leak check for the program itself.
       << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\"\n"
       << "'" << NM_BINARY << "' --no-network --data-dir '" << dir.path() << "' &\n"
       << "pid=$!\n"
       << "wid=$(timeout 20 xdotool search --sync --name 'Number Match' | head -1)\n"
       << "[ -n \"$wid\" ] || { echo 'no window'; kill $pid; exit 3; }\n"
       << "xdotool windowsize --sync $wid 1080 960\n"
       << "sleep 1\n"
       << "xdotool mousemove --window $wid 270 585 click 1\n"
       << "sleep 1\n"
       << "grep -o '\"privacyPass\":[a-z]*' '" << record << "'\n"
       << "xdotool mousemove --window $wid 540 585 click 1\n"
       << "for i in $(seq 50); do grep -q '\"privacyPass\":true' '" << record
       << "' && break; sleep 0.2; done\n"
       << "grep -o '\"privacyPass\":[a-z]*' '" << record << "'\n"
       << "kill -TERM $pid\n"
       << "wait $pid\n"
       << "echo \"exit $?\"\n";
    std::string script = dir.Write("drive.sh", sh.str());
    std::string out = dir.File("out.txt");
    std::string cmd = "xvfb-run -a sh '" + script + "' > '" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("\"privacyPass\"", 0) == 0 || line.rfind("exit ", 0) == 0)
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << std::ifstream(out).rdbuf();
    EXPECT_EQ(lines[0], "\"privacyPass\":false");  // the click in the bar did nothing
    EXPECT_EQ(lines[1], "\"privacyPass\":true");   // the click on the button agreed
    EXPECT_EQ(lines[2], "exit 0");                 // a quit request ends it cleanly
}

}  // namespace
