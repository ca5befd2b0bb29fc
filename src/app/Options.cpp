// Options.cpp: strict parsing: every option is known, every value checked.
#include "app/Options.h"

#include <charconv>
#include <cstring>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

#include "game/Rules/Replay.h"

namespace app {

namespace {

// Turns the command line into an Options value and, for --replay, checks recorded games line by
// line. ParseOptions walks argv once and gives up at the first fault with an error text, so a
// caller gets a complete Options or none; a repeated option overwrites its earlier value.
// ReplayGames shares no state with the parser: it hands each game to the rules' checker, adjusts
// the verdict for games still in play and prints one result.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Leftover characters count as failure: "12ms" stops at the m and is refused, as are a leading
    // space or plus sign and a value too large for T.
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string UsageText() {
    // The same text that scripts/play --help prints without building the program.
    return
#include "app/UsageText.inc"
        ;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Moves i on to the option's value, so the loop does not read it as an option. The next
        // argument is taken whatever it looks like: "--script --fps" makes "--fps" the script.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fps") {
            o.showFps = true;
        } else if (a == "--reduced-motion") {
            o.reducedMotion = true;
        } else if (a == "--no-online") {
            o.online = false;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--no-network") {
            o.network = false;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            uint64_t seed = 0;
            if (!ParseNumber(v, seed)) {
                error = "--seed needs a non-negative integer, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = seed;
        } else if (a == "--data-dir" || a == "--script" || a == "--font" || a == "--replay") {
            if (!value(v)) return std::nullopt;
            if (v.empty()) {
                error = std::string(a) + " needs a non-empty value";
                return std::nullopt;
            }
            (a == "--data-dir" ? o.dataDir
             : a == "--script" ? o.script
             : a == "--font"   ? o.font
                               : o.replay) = v;
        } else if (a == "--leaderboard-url") {
            if (!value(v)) return std::nullopt;
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                error = "--leaderboard-url needs an http:// or https:// address, not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
            o.leaderboardUrl = v;
        } else if (a == "--connect-timeout" || a == "--request-timeout") {
            if (!value(v)) return std::nullopt;
            long ms = 0;
            if (!ParseNumber(v, ms) || ms <= 0) {
                error = std::string(a) + " needs a positive number of milliseconds, not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
            (a == "--connect-timeout" ? o.connectTimeoutMs : o.requestTimeoutMs) = ms;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find('x');
            int w = 0, h = 0;
            // The missing x is tested first, since npos + 1 wraps to 0 and the height would be
            // read from the whole text. "540x960" splits at index 3; "540x960x2" fails because
            // "960x2" is not wholly a number.
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 90 || h < 160 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT between 90x160 and 8192x8192, not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else {
            error = "unknown option '" + std::string(a) + "' (see --help)";
            return std::nullopt;
        }
    }
    // Checked after the loop, so the options may come in any order; --help is let through so the
    // usage can still be shown.
    if (o.headless && o.script.empty() && o.replay.empty() && !o.help) {
        error = "--headless needs --script FILE (nothing would drive the game)";
        return std::nullopt;
    }
    return o;
}

int ReplayGames(std::istream& in, std::ostream& out) {
    int status = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        nlohmann::json result;
        // With exceptions off, broken JSON comes back as a discarded value, so a malformed line
        // gets its own result and the lines after it are still read.
        const nlohmann::json game = nlohmann::json::parse(line, nullptr, false);
        if (game.is_discarded() || !game.is_object()) {
            result = {{"valid", false}, {"reason", "the line is not a JSON object"}};
        } else {
            // A finished game is checked as the score service checks it; one still in play
            // must give the score and stage it shows and not be over.
            const bool over = game.value("over", false);
            game::rules::ReplayResult r = game::rules::CheckFinishedGame(game);
            // A game in play is expected to stop short of an end, so this one failure is judged
            // again: a game showing score 40 at stage 2 passes only if the replay gives both.
            // Other failures keep their reason. The test matches the checker's exact wording, so
            // the two texts must change together.
            if (!over && !r.valid && r.reason == "the moves do not end the game") {
                const bool same =
                    r.score == game.value("score", -1) && r.stage == game.value("stage", -1);
                r.valid = same;
                r.reason = same ? "" : "the game in play shows another score or stage";
            } else if (!over && r.valid) {
                r.valid = false;
                r.reason = "the moves end a game that says it is still in play";
            }
            result = {{"valid", r.valid}, {"reason", r.reason}, {"gameOver", r.gameOver},
                      {"score", r.score}, {"stage", r.stage},   {"moves", r.movesApplied}};
        }
        // One failed game marks the whole run; blank lines and empty input leave the status at 0.
        if (result["valid"] != true) status = 1;
        out << result.dump() << std::endl;
    }
    return status;
}

}  // namespace app
