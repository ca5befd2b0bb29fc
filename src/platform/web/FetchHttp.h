// FetchHttp.h: engine::IHttp on the browser's fetch. Requests run in the browser; their answers
// are queued as they arrive and handed to the game from Poll(), on the frame, like the desktop's.
// An answer keeps at most kMaxBody bytes: the download stops there, so no peer can make a frame
// copy or hold more than that.
#pragma once

#include <deque>
#include <functional>
#include <map>

#include "engine/Services.h"
#include "platform/common/AnswerCap.h"

namespace platform {

class FetchHttp : public engine::IHttp {
  public:
    FetchHttp(long timeoutMs = 15000);
    ~FetchHttp() override;
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    void Send(engine::HttpRequest req,
              std::function<void(const engine::HttpResponse&)> done) override;
    void Poll() override;
    bool Busy() const override { return !waiting_.empty() || !arrived_.empty(); }

    static constexpr int kMaxBody = static_cast<int>(kMaxAnswerBytes);

    // Called from library_web.js through nm_fetch_done.
    void Arrived(int id, engine::HttpResponse response);

  private:
    long timeoutMs_;
    int nextId_ = 1;
    std::map<int, std::function<void(const engine::HttpResponse&)>> waiting_;
    std::deque<std::pair<int, engine::HttpResponse>> arrived_;
};

}  // namespace platform
