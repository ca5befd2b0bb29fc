// Services.cpp: the headless service implementations and the shared random generator.
#include "engine/Services.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace engine {

// ---------------------------------------------------------------- log

void RecordingLog::Write(LogLevel level, const std::string& text) {
    if (echo_) {
        const char* tag = level == LogLevel::Error     ? "error"
                          : level == LogLevel::Warning ? "warning"
                                                       : "log";
        std::cerr << "[" << tag << "] " << text << "\n";
    }
    // A full log loses its oldest half before the new entry goes in. taken_ is an index into
    // entries, so it moves down by the same count: with 1000 entries, 500 dropped and taken_ 700,
    // it becomes 200 and still marks the same entry. With taken_ 300 it becomes 0, and the 200
    // dropped entries not yet taken never reach TakeNew.
    if (entries.size() >= maxEntries) {
        size_t drop = entries.size() / 2;
        entries.erase(entries.begin(), entries.begin() + static_cast<long>(drop));
        taken_ = taken_ > drop ? taken_ - drop : 0;
    }
    entries.push_back({level, text});
}

std::vector<std::string> RecordingLog::Texts(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : entries)
        if (e.level == level) out.push_back(e.text);
    return out;
}

bool RecordingLog::Contains(const std::string& fragment) const {
    for (auto& e : entries)
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

// Only the taken_ mark moves; the entries stay, so Texts and Contains still find what was taken.
// taken_ must not exceed entries.size().
std::vector<LogEntry> RecordingLog::TakeNew() {
    std::vector<LogEntry> out(entries.begin() + static_cast<long>(taken_), entries.end());
    taken_ = entries.size();
    return out;
}

// ---------------------------------------------------------------- random

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// k must be 1 to 31: with 0 the right shift would be by the full 32 bits, which is undefined.
uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

// Spreads one seed over the four state words; SplitMix advances x by reference, so a and b differ.
// The same seed gives the same sequence. An all-zero state would yield zeros for ever, hence the
// last check.
void Random::Seed(uint64_t seed) {
    uint64_t x = seed;
    uint64_t a = SplitMix(x), b = SplitMix(x);
    s_[0] = static_cast<uint32_t>(a);
    s_[1] = static_cast<uint32_t>(a >> 32);
    s_[2] = static_cast<uint32_t>(b);
    s_[3] = static_cast<uint32_t>(b >> 32);
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

// A xoshiro128** step. The result and t are taken from s_[1] before it changes, and each xor uses
// words already updated above it, so reordering these lines changes the sequence.
uint32_t Random::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

// Lemire's unbiased bounded draw of min + [0, span), span from 1 to 2^32 (all of int); the sum
// is taken in 64 bits, so ranges that reach the ends of int neither wrap nor overflow.
int Random::Draw(int64_t min, uint64_t span) {
    // The high 32 bits of the product are the draw, the low 32 the remainder used to reject bias.
    // For span 10, a raw 0x80000000 gives 5 with low 0.
    uint64_t m = static_cast<uint64_t>(NextU32()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // The threshold is 2^32 mod span: for span 10 it is 6, so low values 0 to 5 are drawn
        // again. The division is skipped when low is already at least span. For span 2^32 the
        // threshold is 0 and nothing is redrawn.
        uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty or reversed range returns its minimum without using up a random number.
    if (maxExclusive <= minInclusive) return minInclusive;
    return Draw(minInclusive,
                static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive));
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) return minInclusive;
    // Widened before the subtraction and the + 1, so the whole of int gives a span of 2^32 instead
    // of overflowing.
    return Draw(minInclusive,
                static_cast<uint64_t>(static_cast<int64_t>(maxInclusive) - minInclusive + 1));
}

float Random::Value01() {
    // The top 24 bits fit a float exactly. Dividing by 2^24 - 1 makes both 0 and 1 possible
    // results.
    return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

float Random::RangeFloat(float min, float max) {
    return min + (max - min) * Value01();
}

// ---------------------------------------------------------------- files

std::string IFiles::Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::optional<std::string> IFiles::ReadAtMost(const std::string& path, size_t maxBytes) const {
    std::optional<std::string> text = ReadAllText(path);
    // The whole text is read first and then cut, by bytes, so a multi-byte character may be split
    // at the end.
    if (text && text->size() > maxBytes) text->resize(maxBytes);
    return text;
}

bool IFiles::RenameNoReplace(const std::string& from, const std::string& to) {
    // Needed because a plain Rename may replace the target, as the one in MemoryFiles does.
    if (Exists(to)) return false;
    return Rename(from, to);
}

std::optional<std::string> MemoryFiles::ReadAllText(const std::string& path) const {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
}

bool MemoryFiles::WriteAllText(const std::string& path, const std::string& text) {
    if (failWrites) return false;
    files[path] = text;
    ++writeCount;
    return true;
}

bool MemoryFiles::WriteAllTextAtomic(const std::string& path, const std::string& text) {
    // The temporary is stored before the failure check, so a failed write leaves it behind while
    // the old text at path stays whole.
    files[path + ".tmp"] = text;
    if (failWrites) return false;
    files[path] = text;
    files.erase(path + ".tmp");
    ++writeCount;
    return true;
}

bool MemoryFiles::Rename(const std::string& from, const std::string& to) {
    if (failRenames) return false;
    auto it = files.find(from);
    if (it == files.end()) return false;
    files[to] = it->second;
    files.erase(from);
    return true;
}

// ---------------------------------------------------------------- http

void RecordingHttp::Send(HttpRequest req, std::function<void(const HttpResponse&)> done) {
    requests.push_back(req);
    // The reply is copied now: changing it later affects only later requests. done waits for Poll
    // and never runs inside Send.
    HttpResponse r = reply;
    pending_.push_back([r, done = std::move(done)] {
        if (done) done(r);
    });
}

void RecordingHttp::Poll() {
    // The queue is emptied before the callbacks run, so one that calls Send queues for the next
    // Poll and does not disturb this loop.
    auto now = std::move(pending_);
    pending_.clear();
    for (auto& f : now)
        f();
}

// ---------------------------------------------------------------- the set

Services::Services()
    : log(std::make_unique<RecordingLog>()),
      random(std::make_unique<Random>()),
      audio(std::make_unique<RecordingAudio>()),
      files(std::make_unique<MemoryFiles>()),
      http(std::make_unique<RecordingHttp>()),
      vibrator(std::make_unique<RecordingVibrator>()),
      app(std::make_unique<RecordingApp>()) {}

namespace {
// Not owned: the set must stay alive until SetServices replaces it. Null selects the fallback set,
// made on first use.
Services* g_services = nullptr;
Services& Fallback() {
    static Services s;
    return s;
}
}  // namespace

Services& Svc() {
    return g_services ? *g_services : Fallback();
}
void SetServices(Services* s) {
    g_services = s;
}

std::string LogExcerpt(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    // Back to the first byte of a UTF-8 sequence, so the start stays readable text.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // The note comes on top of maxBytes and gives the full size. The four bytes of "aéb" cut at 2
    // would split the é, so the result is "a... (4 bytes)".
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

// Copies well-formed UTF-8 and turns control characters and stray bytes into hex escapes, so a
// newline becomes \x0a and the result stays on one line.
std::string Printable(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](const char* prefix, unsigned v) {
        out += prefix;
        out += kHex[(v >> 4) & 15];
        out += kHex[v & 15];
    };
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x20 || b == 0x7F) {
            escape("\\x", b);
            ++i;
            continue;
        }
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here, 0 when there is none.
        size_t len = b >= 0xC2 && b <= 0xDF   ? 2
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xF0 && b <= 0xF4 ? 4
                                              : 0;
        if (len && i + len <= n) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            // The second byte has narrower limits after some lead bytes: they exclude overlong
            // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
            bool ok = (b1 & 0xC0) == 0x80 && !(b == 0xE0 && b1 < 0xA0) &&
                      !(b == 0xED && b1 > 0x9F) && !(b == 0xF0 && b1 < 0x90) &&
                      !(b == 0xF4 && b1 > 0x8F);
            for (size_t k = 2; ok && k < len; ++k)
                ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (!ok) len = 0;
        } else {
            len = 0;
        }
        if (!len) {
            // Only one byte is consumed, so the scan picks up again right after it: E2 82 41
            // becomes \xe2\x82A, keeping the A.
            escape("\\x", b);
            ++i;
        } else if (b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            escape("\\u00", static_cast<unsigned char>(text[i + 1]));  // C1: U+0080 to U+009F
            i += 2;
        } else {
            out.append(text, i, len);
            i += len;
        }
    }
    return out;
}

void LogMessage(const std::string& text) {
    Svc().log->Write(LogLevel::Message, text);
}
void LogWarning(const std::string& text) {
    Svc().log->Write(LogLevel::Warning, text);
}
void LogError(const std::string& text) {
    Svc().log->Write(LogLevel::Error, text);
}

}  // namespace engine
