// AnswerCap.h: how much of an HTTP answer a client keeps. Its first kMaxAnswerBytes are kept
// and the rest is not read at all, so a peer that sends without end costs a frame no more than
// the cap. The desktop's curl layer and the browser's fetch layer apply the same rule.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

inline constexpr size_t kMaxAnswerBytes = 64 * 1024;

// An answer's body as it arrives.
class AnswerBody {
  public:
    explicit AnswerBody(size_t cap = kMaxAnswerBytes) : cap_(cap) {}
    // Keeps what fits under the cap. False once the answer has gone past it: the receiver stops
    // there (and marks the response truncated).
    bool Append(const char* data, size_t size);
    bool truncated() const { return truncated_; }
    const std::string& text() const { return text_; }
    std::string Take() { return std::move(text_); }

  private:
    size_t cap_;
    std::string text_;
    bool truncated_ = false;
};

}  // namespace platform
