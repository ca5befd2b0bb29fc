// Automation.h: the line-by-line automation driver: parses commands, reports a bad line as
// "line N: ..." and runs the commands against the program.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutomationHost.h"

namespace app {

struct Command {
    enum class Kind {
        Frames,
        Wait,
        Tap,
        TapAt,
        Drag,
        Press,
        Debug,
        Deal,
        State,
        Moves,
        Screenshot,
        Quit
    };
    Kind kind = Kind::Frames;
    int line = 0;
    long count = 0;             // frames N, tap I, deal COLS
    std::vector<float> coords;  // wait S, tapat X Y, drag X1 Y1 X2 Y2
    std::string name;           // press, debug, screenshot
    std::vector<int> digits;    // deal
};

// Names accepted by `press` and `debug`.
const std::vector<std::string>& PressNames();
const std::vector<std::string>& DebugNames();

// Parses one line. nullopt with an empty error for a blank or comment line; nullopt with the
// reason in error for a bad one.
std::optional<Command> ParseCommand(std::string_view text, int line, std::string& error);

class Automation {
  public:
    // The longest script line. A longer one is an error, so a script without line ends (a
    // device, a binary file) cannot grow memory without bound.
    static constexpr size_t kMaxLineLength = 65536;
    enum class LineRead { Line, End, TooLong, Failed };
    // Reads one line (without its end) of at most kMaxLineLength characters. Failed when the
    // stream reports a read error (a folder, a device that fails).
    static LineRead ReadLine(std::istream& in, std::string& text);

    Automation(AutomationHost& host, std::ostream& out, std::ostream& err)
        : host_(host), out_(out), err_(err) {}

    // Checks a whole script (a file) before anything runs. Returns 0 with the commands, or 2
    // after printing the first bad line (or the read error) to err.
    static int ParseAll(std::istream& in, std::vector<Command>& out, std::ostream& err);
    // The same check keeping nothing, for a script of any length that is read again to run.
    static int CheckAll(std::istream& in, std::ostream& err);
    // Runs checked commands. Returns 0 when they ended or quit, 2 when one could not be
    // carried out (the error is printed to err).
    int Run(const std::vector<Command>& commands);
    // Runs standard input line by line as it arrives; a bad line or a read error stops it
    // with 2.
    int RunStream(std::istream& in);

    bool quitCommand() const { return quit_; }

  private:
    // False (with the error printed) when the command could not be carried out.
    bool Execute(const Command& c);
    void Tap(engine::Vec2 p);
    void Drag(engine::Vec2 a, engine::Vec2 b);
    static int Fail(std::ostream& err, int line, const std::string& what);
    // Reads the next line into text; 0 with a line, -1 at the end, 2 after printing why not.
    static int NextLine(std::istream& in, int& line, std::string& text, std::ostream& err);

    AutomationHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
};

}  // namespace app
