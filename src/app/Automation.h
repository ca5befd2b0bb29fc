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
    enum class Kind { Frames, Wait, Tap, TapAt, Drag, Press, Debug, Deal, State, Screenshot, Quit };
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
    Automation(AutomationHost& host, std::ostream& out, std::ostream& err)
        : host_(host), out_(out), err_(err) {}

    // Checks a whole script (a file) before anything runs. Returns 0 with the commands, or 2
    // after printing the first bad line to err.
    static int ParseAll(std::istream& in, std::vector<Command>& out, std::ostream& err);
    // Runs checked commands. Returns 0 when they ended or quit, 2 when one could not be
    // carried out (the error is printed to err).
    int Run(const std::vector<Command>& commands);
    // Runs standard input line by line as it arrives; a bad line stops it with 2.
    int RunStream(std::istream& in);

    bool quitCommand() const { return quit_; }

  private:
    // False (with the error printed) when the command could not be carried out.
    bool Execute(const Command& c);
    void Tap(engine::Vec2 p);
    void Drag(engine::Vec2 a, engine::Vec2 b);
    static int Fail(std::ostream& err, int line, const std::string& what);

    AutomationHost& host_;
    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
};

}  // namespace app
