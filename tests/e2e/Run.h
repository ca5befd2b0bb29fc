// Run.h: runs the real numbermatch binary with arguments, environment and a script, and
// collects its exit status and output.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace e2e {

struct Result {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string out, err;
    std::vector<std::string> OutLines() const;
    std::vector<std::string> ErrLines() const;
};

struct Run {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;  // added to (or replacing in) the environment
    std::string stdinText;                   // fed to standard input
    std::string stdinPath;                   // opened as standard input instead, when set
    std::string program;                     // run instead of the numbermatch binary, when set
};

Result Execute(const Run& run);
inline Result Execute(std::vector<std::string> args, std::map<std::string, std::string> env = {},
                      std::string stdinText = "") {
    Run r;
    r.args = std::move(args);
    r.env = std::move(env);
    r.stdinText = std::move(stdinText);
    return Execute(r);
}

// A fresh folder for one test, removed at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Writes a file in the folder and returns its path.
    std::string Write(const std::string& name, const std::string& text) const;

  private:
    std::string path_;
};

// Copies a screenshot the test has checked into the build tree's "screenshots" folder, so a
// person can look at what the tests saw.
void KeepScreenshot(const std::string& png, const std::string& name);

// A saved record with consent given and the tutorial done, so the game opens on a normal level.
std::string ReturningPlayerRecord();
// The same with the game in play kept across launches.
std::string KeepingPlayerRecord();

// The file's bytes, empty when it cannot be read.
std::string Slurp(const std::string& path);

// The program reading its script from a pipe (headless, no network), so a test can drive it a few
// lines at a time, run another copy beside it, or kill it between two commands.
class LiveProgram {
  public:
    explicit LiveProgram(const std::string& dataDir, int seed = 7);
    ~LiveProgram();
    LiveProgram(const LiveProgram&) = delete;
    LiveProgram& operator=(const LiveProgram&) = delete;
    // Sends the lines and returns the state line the last of them asked for (discarded when the
    // program gave none).
    nlohmann::json Ask(const std::string& lines);
    // Ends the script, as a closed window does: the program keeps the game and exits. True on a
    // clean exit.
    bool QuitNow();
    void KillNow();
    bool killed() const { return killed_; }

  private:
    pid_t pid_ = -1;
    FILE* toGame_ = nullptr;
    FILE* fromGame_ = nullptr;
    bool killed_ = false;
};

}  // namespace e2e
