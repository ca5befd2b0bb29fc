// Automation.cpp: command grammar and execution.
#include "app/Automation.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/Input.h"
#include "engine/Services.h"

namespace app {

namespace {

// Turns a text script into commands and plays them against the host, frame by frame. NextLine
// fetches a line, ParseCommand checks its words and ranges, and Execute carries out the result
// through host_. RunStream does this one line at a time, while ParseAll collects the commands for
// a later Run and CheckAll parses and discards them. Errors end in Fail, which prints the line
// number and supplies the exit status 2. Both running loops stop when the host has ended or quit_
// is set.
constexpr long kMaxFrames = 100000000;
// Small enough to be exact as a float, which the wait check relies on when it compares the two.
constexpr long kMaxWaitSeconds = 1000000;
constexpr long kMaxDealCols = 20;
// Far past any board the game can hold; a larger index is no cell.
constexpr long kMaxTapIndex = 1000000;

// Splits on blanks, with no quoting, so an argument cannot contain a space. The carriage return
// counts as a blank so that "tap 3\r" from a file with CRLF line ends still gives "tap" and "3".
// The views point into the caller's text and live only as long as it does.
std::vector<std::string_view> Words(std::string_view s) {
    std::vector<std::string_view> w;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\r')
            ++j;
        // Trailing blanks leave i and j equal at the end; without this test "quit " would gain an
        // empty second word and fail its arity check.
        if (j > i) w.push_back(s.substr(i, j - i));
        i = j;
    }
    return w;
}

// The whole word must be consumed: "12x" stops at the x and is refused, though out may already
// hold 12. Use out only after true. A value too large for long is refused through ec.
bool ToLong(std::string_view s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool ToFloat(std::string_view s, float& out) {
    if (s.empty()) return false;
#if defined(__cpp_lib_to_chars)
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars reads "inf" and "nan" as valid numbers, so only isfinite keeps them out of
    // coordinates and times.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
#else
    // A library without floating-point from_chars (the browser build's): strtof in the "C"
    // locale, which the program never changes, reads the same numbers. Its extras (leading
    // space, a leading plus, hex, inf, nan) are refused so both builds accept the same words.
    if (s.front() == '+') return false;
    for (char ch : s)
        if (!((ch >= '0' && ch <= '9') || ch == '.' || ch == '-' || ch == '+' || ch == 'e' ||
              ch == 'E'))
            return false;
    // strtof needs a terminating null, which a view into the middle of a line does not have.
    std::string text(s);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so a stale value would
    // refuse a good number.
    errno = 0;
    out = std::strtof(text.c_str(), &end);
    // The end test catches what the character filter lets through: "1-2" has only allowed
    // characters, but strtof stops at the minus.
    return errno == 0 && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

std::string Join(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid.
// ParseCommand refuses a name that is not in this list before the host is asked for the control.
const std::vector<std::string>& PressNames() {
    static const std::vector<std::string> names{
        "agree",   "disagree", "tips",    "expand", "hammer",   "hammerself", "settings", "close",
        "restart", "audio",    "vibrate", "finish", "keepgame", "allowundo",  "undo"};
    return names;
}

const std::vector<std::string>& DebugNames() {
    static const std::vector<std::string> names{
        "tips", "expand", "finish", "boardanim", "leaderboard", "stagecleared", "clearlocal"};
    return names;
}

// Error is cleared first because callers reuse one string for the whole script and use it to tell
// a blank line from a bad one. Strings are copied into the command, so it may outlive text.
std::optional<Command> ParseCommand(std::string_view text, int line, std::string& error) {
    error.clear();
    // The cut applies anywhere in the line, even inside a word: "screenshot a#1.png" asks for a
    // file named "a".
    if (size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
    std::vector<std::string_view> w = Words(text);
    if (w.empty()) return std::nullopt;
    Command c;
    c.line = line;
    std::string_view verb = w[0];
    size_t args = w.size() - 1;
    auto bad = [&](const std::string& why) {
        error = std::string(verb) + ": " + why;
        return std::nullopt;
    };
    // Takes the exact argument count and fills in error itself, so a caller only has to return
    // nullopt. It must pass before w[1] is read.
    auto arity = [&](size_t n, const char* usage) -> bool {
        if (args == n) return true;
        error = std::string(verb) + ": expected '" + usage + "'";
        return false;
    };
    // Appends the numbers in script order. Execute indexes coords without checking its size, so
    // the count given here must match what Execute reads for that verb.
    auto floats = [&](size_t n, const char* usage) -> bool {
        if (!arity(n, usage)) return false;
        for (size_t i = 1; i <= n; ++i) {
            float f = 0;
            if (!ToFloat(w[i], f)) {
                error = std::string(verb) + ": '" + std::string(w[i]) + "' is not a number";
                return false;
            }
            c.coords.push_back(f);
        }
        return true;
    };
    if (verb == "frames") {
        c.kind = Command::Kind::Frames;
        if (!arity(1, "frames N")) return std::nullopt;
        if (!ToLong(w[1], c.count) || c.count < 0 || c.count > kMaxFrames)
            return bad("'" + std::string(w[1]) + "' is not a frame count (0 to " +
                       std::to_string(kMaxFrames) + ")");
    } else if (verb == "wait") {
        c.kind = Command::Kind::Wait;
        if (!floats(1, "wait SECONDS")) return std::nullopt;
        if (c.coords[0] < 0 || c.coords[0] > static_cast<float>(kMaxWaitSeconds))
            return bad("seconds must lie between 0 and " + std::to_string(kMaxWaitSeconds));
    } else if (verb == "tap") {
        c.kind = Command::Kind::Tap;
        if (!arity(1, "tap INDEX")) return std::nullopt;
        // Only the lower bound is checked here, since the board is not known while parsing;
        // Execute deals with an index that is too large.
        if (!ToLong(w[1], c.count) || c.count < 0)
            return bad("'" + std::string(w[1]) + "' is not a cell index");
    } else if (verb == "tapat") {
        c.kind = Command::Kind::TapAt;
        if (!floats(2, "tapat X Y")) return std::nullopt;
    } else if (verb == "drag") {
        c.kind = Command::Kind::Drag;
        if (!floats(4, "drag X1 Y1 X2 Y2")) return std::nullopt;
    } else if (verb == "press" || verb == "debug") {
        bool press = verb == "press";
        c.kind = press ? Command::Kind::Press : Command::Kind::Debug;
        if (!arity(1, press ? "press NAME" : "debug NAME")) return std::nullopt;
        const auto& names = press ? PressNames() : DebugNames();
        c.name = std::string(w[1]);
        if (std::find(names.begin(), names.end(), c.name) == names.end())
            return bad("unknown name '" + c.name + "' (one of: " + Join(names) + ")");
    } else if (verb == "deal") {
        c.kind = Command::Kind::Deal;
        // Needs the column count and at least one digit. "deal 9 1 2 3" gives count 9 and digits
        // 1, 2, 3; a last row that is not full is accepted here.
        if (args < 2) return bad("expected 'deal COLS D1 D2 ...'");
        if (!ToLong(w[1], c.count) || c.count < 1 || c.count > kMaxDealCols)
            return bad("'" + std::string(w[1]) + "' is not a column count (1 to " +
                       std::to_string(kMaxDealCols) + ")");
        for (size_t i = 2; i < w.size(); ++i) {
            long d = 0;
            if (!ToLong(w[i], d) || d < 0 || d > 9)
                return bad("'" + std::string(w[i]) + "' is not a digit (0 to 9)");
            c.digits.push_back(static_cast<int>(d));
        }
    } else if (verb == "state") {
        c.kind = Command::Kind::State;
        if (!arity(0, "state")) return std::nullopt;
    } else if (verb == "moves") {
        c.kind = Command::Kind::Moves;
        if (!arity(0, "moves")) return std::nullopt;
    } else if (verb == "screenshot") {
        c.kind = Command::Kind::Screenshot;
        if (!arity(1, "screenshot FILE")) return std::nullopt;
        c.name = std::string(w[1]);
    } else if (verb == "quit") {
        c.kind = Command::Kind::Quit;
        if (!arity(0, "quit")) return std::nullopt;
    } else {
        error = "unknown command '" + std::string(verb) + "'";
        return std::nullopt;
    }
    return c;
}

// Returns 2 in every case so that callers can print and leave with the status in one statement.
int Automation::Fail(std::ostream& err, int line, const std::string& what) {
    // The message may quote the script, which is a file or a pipe: escaped for the terminal.
    err << "line " << line << ": " << engine::Printable(what) << std::endl;
    return 2;
}

void Automation::Tap(engine::Vec2 p) {
    // A quick real tap: down on one frame, up on the next.
    host_.Input().PointerDown(p);
    // The frame between the two events lets the game see the press before the release. It may also
    // end the program, hence the test before the release.
    host_.Step();
    if (host_.Ended()) return;
    host_.Input().PointerUp(p);
    host_.Step();
}

void Automation::Drag(engine::Vec2 a, engine::Vec2 b) {
    engine::InputSystem& in = host_.Input();
    in.PointerDown(a);
    host_.Step();
    // The first move always goes past the drag threshold, even for a short drag.
    engine::Vec2 d = b - a;
    float len = d.Length();
    // A drag with almost no length has no direction; moving right is used instead of dividing by a
    // length near zero.
    engine::Vec2 dir = len > 1e-3f ? d / len : engine::Vec2{1, 0};
    // With a threshold of 10 this is 16. A drag of length 4 then moves first to 16 units from a,
    // and afterwards through the six points between a and b.
    float past = host_.DragThreshold() * 1.5f + 1.0f;
    std::vector<engine::Vec2> path;
    if (len < past) path.push_back(a + dir * past);
    constexpr int kSteps = 6;
    // The last step has a fraction of 6/6, so the pointer reaches b before it is released there. A
    // drag takes eight frames, or nine with the extra first move.
    for (int i = 1; i <= kSteps; ++i)
        path.push_back(engine::Lerp(a, b, static_cast<float>(i) / kSteps));
    for (engine::Vec2 p : path) {
        if (host_.Ended()) return;
        in.PointerMove(p);
        host_.Step();
    }
    if (host_.Ended()) return;
    in.PointerUp(b);
    host_.Step();
}

bool Automation::Execute(const Command& c) {
    std::string error;
    engine::Vec2 p;
    switch (c.kind) {
        case Command::Kind::Frames:
            for (long i = 0; i < c.count && !host_.Ended(); ++i)
                host_.Step();
            return true;
        case Command::Kind::Wait: {
            // Game time grows by 1/60 s a frame and gathers rounding error. The small allowance
            // keeps a total just short of the target from costing one more frame.
            double end = host_.GameTime() + c.coords[0] - 1e-6;
            while (host_.GameTime() < end && !host_.Ended())
                host_.Step();
            return true;
        }
        case Command::Kind::Tap:
            // The limit is tested before the cast: where long has 64 bits, 4294967296 would turn
            // into cell 0. That path leaves error empty, so the message is built from the index.
            if (c.count > kMaxTapIndex || !host_.CellCenter(static_cast<int>(c.count), p, error)) {
                Fail(err_, c.line,
                     "tap: " + (error.empty() ? "no cell " + std::to_string(c.count) : error));
                return false;
            }
            Tap(p);
            return true;
        case Command::Kind::TapAt:
            Tap({c.coords[0], c.coords[1]});
            return true;
        case Command::Kind::Drag:
            Drag({c.coords[0], c.coords[1]}, {c.coords[2], c.coords[3]});
            return true;
        case Command::Kind::Press:
            // The position is looked up when the command runs, not when it is parsed, because
            // earlier commands may have moved or hidden the control.
            if (!host_.ControlCenter(c.name, p, error)) {
                Fail(err_, c.line, "press " + c.name + ": " + error);
                return false;
            }
            Tap(p);
            return true;
        case Command::Kind::Debug:
            if (!host_.Debug(c.name, error)) {
                Fail(err_, c.line, "debug " + c.name + ": " + error);
                return false;
            }
            return true;
        case Command::Kind::Deal:
            if (!host_.Deal(static_cast<int>(c.count), c.digits, error)) {
                Fail(err_, c.line, "deal: " + error);
                return false;
            }
            return true;
        case Command::Kind::State:
            // endl flushes, so a program reading through a pipe gets the answer before the next
            // command runs.
            out_ << host_.StateLine() << std::endl;
            return true;
        case Command::Kind::Moves:
            out_ << host_.MovesLine() << std::endl;
            return true;
        case Command::Kind::Screenshot:
            if (!host_.Screenshot(c.name, error)) {
                Fail(err_, c.line, "screenshot " + c.name + ": " + error);
                return false;
            }
            return true;
        case Command::Kind::Quit:
            // Only sets the flag; Run and RunStream test it before they take another command.
            quit_ = true;
            return true;
    }
    return true;
}

Automation::LineRead Automation::ReadLine(std::istream& in, std::string& text) {
    text.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf || !in.good()) return in.bad() ? LineRead::Failed : LineRead::End;
    for (;;) {
        int c = std::char_traits<char>::eof();
        try {
            c = buf->sbumpc();
        } catch (...) {
            // The standard library reports a failed read() as an exception from the buffer.
            in.setstate(std::ios::badbit);
            return LineRead::Failed;
        }
        if (c == std::char_traits<char>::eof()) {
            // Makes the next call return End at the good() test. A last line without a line end is
            // still delivered as a line first.
            in.setstate(std::ios::eofbit);
            return text.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') return LineRead::Line;
        // Exactly kMaxLineLength characters are accepted; one more that is not a line end gives
        // TooLong, with the rest of the line left unread.
        if (text.size() >= kMaxLineLength) return LineRead::TooLong;
        text.push_back(static_cast<char>(c));
    }
}

int Automation::NextLine(std::istream& in, int& line, std::string& text, std::ostream& err) {
    switch (ReadLine(in, text)) {
        case LineRead::Line:
            ++line;
            return 0;
        case LineRead::End:
            return -1;
        case LineRead::TooLong:
            return Fail(err, line + 1,
                        "longer than " + std::to_string(kMaxLineLength) + " characters");
        case LineRead::Failed:
            break;
    }
    return Fail(err, line + 1, "the script could not be read");
}

int Automation::ParseAll(std::istream& in, std::vector<Command>& out, std::ostream& err) {
    std::string text, error;
    int line = 0;
    for (;;) {
        if (int status = NextLine(in, line, text, err); status != 0) return status < 0 ? 0 : status;
        auto c = ParseCommand(text, line, error);
        // Error must be tested before c, since a blank line also gives nullopt. On failure, out
        // keeps the commands parsed before the bad line.
        if (!error.empty()) return Fail(err, line, error);
        if (c) out.push_back(std::move(*c));
    }
}

int Automation::CheckAll(std::istream& in, std::ostream& err) {
    std::string text, error;
    int line = 0;
    for (;;) {
        if (int status = NextLine(in, line, text, err); status != 0) return status < 0 ? 0 : status;
        ParseCommand(text, line, error);
        if (!error.empty()) return Fail(err, line, error);
    }
}

int Automation::Run(const std::vector<Command>& commands) {
    for (const Command& c : commands) {
        if (host_.Ended() || quit_) break;
        if (!Execute(c)) return 2;
    }
    return 0;
}

// Commands before a bad line have already run by the time it is found. The loop tests quit_ before
// reading, so after quit it does not wait for more input.
int Automation::RunStream(std::istream& in) {
    std::string text, error;
    int line = 0;
    while (!host_.Ended() && !quit_) {
        if (int status = NextLine(in, line, text, err_); status != 0)
            return status < 0 ? 0 : status;
        auto c = ParseCommand(text, line, error);
        if (!error.empty()) return Fail(err_, line, error);
        if (c && !Execute(*c)) return 2;
    }
    return 0;
}

}  // namespace app
