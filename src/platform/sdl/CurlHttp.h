// CurlHttp.h: engine::IHttp on libcurl's multi interface. Poll() advances every transfer without
// waiting (curl_multi_perform only) and calls the completions of finished ones, so the frame
// thread never blocks on the network.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Services.h"

namespace platform {

struct HttpSettings {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
};

class CurlHttp : public engine::IHttp {
  public:
    explicit CurlHttp(HttpSettings settings = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    void Send(engine::HttpRequest req,
              std::function<void(const engine::HttpResponse&)> done) override;
    void Poll() override;
    bool Busy() const override { return !transfers_.empty(); }

    size_t inFlight() const { return transfers_.size(); }

  private:
    struct Transfer;
    HttpSettings settings_;
    void* multi_ = nullptr;  // CURLM*
    std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform
