// Run.cpp: posix_spawn with standard streams redirected to files in a temporary folder.
#include "Run.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs programs for the tests in two ways. Execute starts one with its standard streams on files
// in a TempDir, waits for it to end, then reads the files into a Result. LiveProgram instead keeps
// a child on two pipes, so a test can alternate Ask calls with other work and finish with QuitNow
// or KillNow. Both of those reap the child and set pid_ to -1, which tells the destructor there is
// nothing left to kill.
extern char** environ;

namespace e2e {

namespace {

// A trailing newline adds no empty entry, but a blank line inside does: "a\nb\n" gives two lines,
// "a\n\nb" three.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

}  // namespace

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> Result::OutLines() const {
    return Lines(out);
}
std::vector<std::string> Result::ErrLines() const {
    return Lines(err);
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "nm_e2e_XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    path_ = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
    std::string p = File(name);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a caller passes the path to a program.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

Result Execute(const Run& run) {
    TempDir io;
    std::string inPath = io.Write("stdin", run.stdinText);
    std::string outPath = io.File("stdout"), errPath = io.File("stderr");

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        // Splits at the first '=' only: "A=b=c" becomes key "A" with value "b=c".
        if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : run.env)
        env[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : env)
        envStrings.push_back(k + "=" + v);
    // These pointers refer into envStrings, which must not change until the spawn; argv and
    // argStrings are tied the same way.
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{run.program.empty() ? NM_BINARY : run.program};
    argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    const std::string& stdinPath = run.stdinPath.empty() ? inPath : run.stdinPath;
    posix_spawn_file_actions_addopen(&fa, 0, stdinPath.c_str(), O_RDONLY, 0);
    // With files in place of pipes, large output on either stream cannot block the child while the
    // parent just waits.
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns the error number itself; status keeps its default of -1.
    if (rc != 0) {
        r.err = std::string("spawn failed: ") + std::strerror(rc);
        return r;
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    r.out = Slurp(outPath);
    r.err = Slurp(errPath);
    return r;
}

void KeepScreenshot(const std::string& png, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path dir = NM_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::copy_file(png, dir / name, std::filesystem::copy_options::overwrite_existing,
                               ec);
}

std::string ReturningPlayerRecord() {
    return R"({"privacyPass":true,"highScore":0,"stage":1,"guideFinish":true,)"
           R"("tipsItemCount":3,"hammerItemCount":2,"levelData":null,"audioOn":true,)"
           R"("vibrateOn":true})";
}

std::string KeepingPlayerRecord() {
    std::string r = ReturningPlayerRecord();
    // Drops the closing brace so that one more member can follow.
    r.pop_back();
    return r + R"(,"keepGame":true})";
}

LiveProgram::LiveProgram(const std::string& dataDir, int seed) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    const std::string seedText = std::to_string(seed);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        // If the child kept this write end of its own input, it would never see end of file there.
        close(in[1]);
        close(out[0]);
        execl(NM_BINARY, NM_BINARY, "--headless", "--no-network", "--seed", seedText.c_str(),
              "--data-dir", dataDir.c_str(), "--script", "-", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this end, Ask could not see end of file after the child's death.
    close(out[1]);
    toGame_ = fdopen(in[1], "w");
    fromGame_ = fdopen(out[0], "r");
}

LiveProgram::~LiveProgram() {
    if (toGame_) fclose(toGame_);
    if (fromGame_) fclose(fromGame_);
    // The guard matters: kill with pid -1 signals every process the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

nlohmann::json LiveProgram::Ask(const std::string& lines) {
    // Exactly one reply line is read per call, so lines that print output themselves would put
    // later replies out of step.
    fputs((lines + "\nstate\n").c_str(), toGame_);
    fflush(toGame_);
    std::string line;
    for (int c; (c = fgetc(fromGame_)) != EOF && c != '\n';)
        line.push_back(static_cast<char>(c));
    return nlohmann::json::parse(line, nullptr, false);
}

bool LiveProgram::QuitNow() {
    fputs("quit\n", toGame_);
    fflush(toGame_);
    int ws = 0;
    waitpid(pid_, &ws, 0);
    pid_ = -1;
    return WIFEXITED(ws) && WEXITSTATUS(ws) == 0;
}

void LiveProgram::KillNow() {
    kill(pid_, SIGKILL);
    int ws = 0;
    waitpid(pid_, &ws, 0);
    // Stays false if the program had already ended some other way before the signal.
    killed_ = WIFSIGNALED(ws) && WTERMSIG(ws) == SIGKILL;
    pid_ = -1;
}

}  // namespace e2e
