// Options.h: the command line of numbermatch.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<uint64_t> seed;  // random when absent
    std::string dataDir;           // empty: the per-user preference folder
    std::string script;            // empty: no script; "-": standard input
    std::string font;              // empty: the installed WenQuanYi Micro Hei
    bool showFps = false;
    bool verbose = false;  // ordinary log messages on standard error too
    bool network = true;
    long connectTimeoutMs = 5000;
    long requestTimeoutMs = 15000;
    std::string leaderboardUrl;  // empty: the development server on this machine
    int width = 540, height = 960;
    bool sizeGiven = false;  // --size: kept as given; the default is fitted to the display
    std::string replay;      // empty: play; else the games to replay ("-": standard input)
    bool reducedMotion = false;
    bool online = true;  // --no-online: the game without the rankings and the daily board
};

// Parses argv. On failure returns nullopt and sets error to one line naming the fault.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);

// --replay: each line of `in` a game as the `moves` command prints it, replayed through the
// rules; one line of JSON per game on `out`. 0 when every game gives its own score, stage and
// end (over or still in play), 1 otherwise.
int ReplayGames(std::istream& in, std::ostream& out);

// The --help text.
std::string UsageText();

}  // namespace app
