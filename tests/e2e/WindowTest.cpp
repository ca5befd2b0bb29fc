// WindowTest.cpp: the real window under Xvfb, driven by the X server's own mouse events
// (xdotool): a click on the consent button reaches it through the letterbox mapping, and a
// quit request ends the program cleanly; on a small display the default window fits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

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

// The pixel size a PNG file says it has (0 x 0 when there is none).
std::pair<int, int> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24] = {};
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return {0, 0};
    auto be = [&](int at) {
        return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    };
    return {be(16), be(20)};
}

TEST(Window, TheDefaultWindowFitsASmallDisplayKeepingItsShape) {
    if (!Have("xvfb-run")) GTEST_SKIP() << "needs xvfb-run";
    struct Case {
        const char* screen;
        std::string size;  // --size, or empty for the default
        int minHeight, maxHeight;
    } cases[] = {
        // No window manager here, so no title bar: the window keeps room for one all the same.
        {"800x600", "", 500, 600},
        {"1440x900", "", 800, 900},
        {"1280x1024", "", 960, 960},       // the default fits as it is
        {"800x600", "540x960", 960, 960},  // a size given is kept
    };
    for (const Case& c : cases) {
        e2e::TempDir dir;
        const std::string png = dir.File("shot.png");
        const std::string script = dir.Write("s.txt", "frames 2\nscreenshot " + png + "\nquit\n");
        std::string cmd =
            "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" xvfb-run -a -s '-screen 0 " +
            std::string(c.screen) + "x24' '" + NM_BINARY + "' --no-network --data-dir '" +
            dir.path() + "' --script '" + script + "'" +
            (c.size.empty() ? "" : " --size " + c.size) + " > '" + dir.File("out") + "' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0)
            << c.screen << std::ifstream(dir.File("out")).rdbuf();
        auto [w, h] = PngSize(png);
        EXPECT_GE(h, c.minHeight) << c.screen << " " << c.size;
        EXPECT_LE(h, c.maxHeight) << c.screen << " " << c.size;
        EXPECT_NEAR(static_cast<double>(w) / h, 540.0 / 960.0, 1.0 / h)
            << c.screen << " " << w << "x" << h;
    }
}

}  // namespace
