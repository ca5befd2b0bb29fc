// AnswerCap.cpp: collecting an answer up to its cap.
#include "platform/common/AnswerCap.h"

#include <algorithm>

namespace platform {

bool AnswerBody::Append(const char* data, size_t size) {
    const size_t room = cap_ - std::min(cap_, text_.size());
    text_.append(data, std::min(room, size));
    if (size > room) truncated_ = true;
    return !truncated_;
}

}  // namespace platform
