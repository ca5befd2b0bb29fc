// Services.h: the interfaces the game reaches the device through (audio, files, HTTP, vibrator,
// log, random, app), with headless implementations that record what they were asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// ---------------------------------------------------------------- log
enum class LogLevel { Message, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class ILog {
  public:
    virtual ~ILog() = default;
    virtual void Write(LogLevel level, const std::string& text) = 0;
};

// Keeps every entry; optionally echoes to stderr.
class RecordingLog : public ILog {
  public:
    explicit RecordingLog(bool echo = false) : echo_(echo) {}
    void Write(LogLevel level, const std::string& text) override;
    std::vector<LogEntry> entries;
    // Entries of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(const std::string& fragment) const;
    // Entries since the previous call (used by the automation state line).
    std::vector<LogEntry> TakeNew();
    void Clear() {
        entries.clear();
        taken_ = 0;
    }
    // Keep memory bounded on long runs.
    size_t maxEntries = 20000;

  private:
    bool echo_;
    size_t taken_ = 0;
};

// ---------------------------------------------------------------- random
// The shared uniform generator (xoshiro128** seeded through splitmix64): same seed, same game.
class Random {
  public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform integer in [minInclusive, maxInclusive].
    int RangeInclusive(int minInclusive, int maxInclusive);
    // Uniform integer in [minInclusive, maxExclusive); min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    float RangeFloat(float min, float max);
    float Value01();

  private:
    int Draw(int64_t min, uint64_t span);
    uint32_t s_[4];
};

// ---------------------------------------------------------------- audio
class IAudio {
  public:
    virtual ~IAudio() = default;
    // Plays a clip once on the effects channel; one-shots overlap.
    virtual void PlayOneShot(const std::string& clip) = 0;
    virtual void PlayMusic(const std::string& clip) = 0;
    virtual void StopMusic() = 0;
    virtual bool HasClip(const std::string& clip) const = 0;
};

class RecordingAudio : public IAudio {
  public:
    void PlayOneShot(const std::string& clip) override { oneShots.push_back(clip); }
    void PlayMusic(const std::string& clip) override {
        music = clip;
        musicPlaying = true;
    }
    void StopMusic() override { musicPlaying = false; }
    bool HasClip(const std::string&) const override { return true; }
    std::vector<std::string> oneShots;
    std::string music;
    bool musicPlaying = false;
};

// ---------------------------------------------------------------- files
class IFiles {
  public:
    virtual ~IFiles() = default;
    // Absolute path of the persistent data folder.
    virtual std::string PersistentDataPath() const = 0;
    virtual bool Exists(const std::string& path) const = 0;
    virtual std::optional<std::string> ReadAllText(const std::string& path) const = 0;
    // The file's first maxBytes bytes at most (ask for one more than a limit to learn whether
    // the file is longer). A store that can stop reading early does.
    virtual std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes) const;
    // Replaces the file's content; false on failure.
    virtual bool WriteAllText(const std::string& path, const std::string& text) = 0;
    // Writes through a temporary file, flushed, renamed over path, folder synced.
    virtual bool WriteAllTextAtomic(const std::string& path, const std::string& text) = 0;
    // What to write, given the file's text as it is stored now (none when there is no file).
    using Merge = std::function<std::string(const std::optional<std::string>& stored)>;
    // What this program asks for, before any merge.
    using Text = std::function<std::string()>;
    // An atomic write of what `merge` makes of the stored text, for a file that other programs
    // (another copy of the game, another tab) may write too: nothing they stored between the
    // read and the write is lost. A store may run the merge later, on a thread of its own, so it
    // must use only what it holds; until then this program reads back `text`, which only such a
    // store asks for. False when the write failed (a store that writes later reports it with a
    // later call).
    virtual bool WriteAllTextMerged(const std::string& path, const Text& text, const Merge& merge);
    virtual bool Delete(const std::string& path) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Renames only when nothing, of any kind, is at `to`. Taken: something is there and nothing
    // moved; Failed: the name was free but the move failed (no room, no right), so another name
    // would fail the same way.
    enum class Renamed { Done, Taken, Failed };
    virtual Renamed RenameNoReplace(const std::string& from, const std::string& to);
    static std::string Join(const std::string& dir, const std::string& name);
};

// In-memory files; counts writes so tests can check write rules.
class MemoryFiles : public IFiles {
  public:
    explicit MemoryFiles(std::string root = "/data") : root_(std::move(root)) {}
    std::string PersistentDataPath() const override { return root_; }
    bool Exists(const std::string& path) const override { return files.count(path) > 0; }
    std::optional<std::string> ReadAllText(const std::string& path) const override;
    bool WriteAllText(const std::string& path, const std::string& text) override;
    bool WriteAllTextAtomic(const std::string& path, const std::string& text) override;
    bool Delete(const std::string& path) override { return files.erase(path) > 0; }
    bool Rename(const std::string& from, const std::string& to) override;
    std::map<std::string, std::string> files;
    int writeCount = 0;
    // Test aid: makes writes fail (after the temporary file, for atomic writes).
    bool failWrites = false;
    // Test aid: makes renames fail, as in a folder the program may not change.
    bool failRenames = false;

  private:
    std::string root_;
};

// ---------------------------------------------------------------- http
enum class HttpResult { Success, ConnectionError, ProtocolError, InProgress };

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long status = 0;
    std::string error;  // description of the failure, empty on success
    std::string body;
    // The answer was longer than a client keeps: body holds only its start.
    bool truncated = false;
};

class IHttp {
  public:
    virtual ~IHttp() = default;
    // The completion is called later, on the main thread, from Poll().
    virtual void Send(HttpRequest req, std::function<void(const HttpResponse&)> done) = 0;
    // Called once a frame by the loop; never blocks.
    virtual void Poll() = 0;
    // A request is on its way or an answer waits for Poll: the frame may change when it comes.
    // Unknown, it is always so.
    virtual bool Busy() const { return true; }
};

// Records requests; answers each one with `reply` (a connection error by default) on the next
// Poll().
class RecordingHttp : public IHttp {
  public:
    void Send(HttpRequest req, std::function<void(const HttpResponse&)> done) override;
    void Poll() override;
    bool Busy() const override { return !pending_.empty(); }
    std::vector<HttpRequest> requests;
    HttpResponse reply{HttpResult::ConnectionError, 0, "Cannot connect to destination host", ""};

  private:
    std::vector<std::function<void()>> pending_;
};

// ---------------------------------------------------------------- vibrator
class IVibrator {
  public:
    virtual ~IVibrator() = default;
    virtual void Vibrate(int64_t milliseconds) = 0;
    virtual void Cancel() = 0;
};

class RecordingVibrator : public IVibrator {
  public:
    void Vibrate(int64_t ms) override { calls.push_back(ms); }
    void Cancel() override { ++cancels; }
    std::vector<int64_t> calls;
    int cancels = 0;
};

// ---------------------------------------------------------------- app
class IApp {
  public:
    virtual ~IApp() = default;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
};

class RecordingApp : public IApp {
  public:
    void Quit() override { quit = true; }
    bool QuitRequested() const override { return quit; }
    bool quit = false;
};

// ---------------------------------------------------------------- the set
// Owns one of each; the platform swaps in real ones.
struct Services {
    Services();
    std::unique_ptr<ILog> log;
    std::unique_ptr<Random> random;
    std::unique_ptr<IAudio> audio;
    std::unique_ptr<IFiles> files;
    std::unique_ptr<IHttp> http;
    std::unique_ptr<IVibrator> vibrator;
    std::unique_ptr<IApp> app;
};

// The services of the current scene (set by Scene). Tests may install their own.
Services& Svc();
void SetServices(Services* s);

// What of a text a log line carries: the text itself when short, else its start (cut at a
// character boundary) and its length, so no file or answer is ever logged whole.
inline constexpr size_t kLogExcerptBytes = 256;
std::string LogExcerpt(const std::string& text, size_t maxBytes = kLogExcerptBytes);
// The text as it may go to a terminal: control characters (C0, DEL, C1) and bytes that are not
// UTF-8 become \xNN (\u00NN for a C1 character), so text from the network or a file can never
// set a window title, clear the screen or write the clipboard. Printable UTF-8 stays as it is.
std::string Printable(const std::string& text);

// Log shortcuts.
void LogMessage(const std::string& text);
void LogWarning(const std::string& text);
void LogError(const std::string& text);

}  // namespace engine
