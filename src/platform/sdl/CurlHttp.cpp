// CurlHttp.cpp: one easy handle per request, answers collected up to their cap, status line kept
// for errors.
#include "platform/sdl/CurlHttp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/common/AnswerCap.h"

namespace platform {

// Runs HTTP requests side by side on one curl multi handle, each with a record that owns its easy
// handle, header list, request body, collected answer and completion. Send fills a record and
// hands curl raw pointers into it; the transfer then advances only while Poll runs
// curl_multi_perform, which is also when the callbacks below write into the record. Poll turns
// each finished transfer into a response and calls its completion on its own caller's thread.
// Because curl keeps those pointers, a record must stay at one address until its easy handle is
// freed, so the list holds unique_ptrs.
struct CurlHttp::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;  // request body; curl reads it in place
    AnswerBody answer;
    std::string statusLine;  // "HTTP/1.1 404 Not Found" of the last response
    // Stays empty when curl has no detailed message; Poll then falls back to the general text for
    // the result code.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::function<void(const engine::HttpResponse&)> done;
    // The easy handle goes first because it still refers to the header list, which curl does not
    // copy. It must already be out of the multi handle by then.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

namespace {

// The longest status line kept for the error text.
constexpr size_t kMaxStatusLine = 256;

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    // Past the cap, taking less than was given ends the transfer (CURLE_WRITE_ERROR), so the
    // rest is never received; Poll reports the kept start as the answer.
    return static_cast<AnswerBody*>(user)->Append(data, size * count) ? size * count : 0;
}

// curl passes one header line per call, not null-terminated, so the length is checked before the
// compare.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    size_t n = size * count;
    if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        // "HTTP/1.1 404 Not Found" arrives as 24 bytes with its line ending and is kept as 22
        // characters.
        std::string line(data, std::min(n, kMaxStatusLine));
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        *static_cast<std::string*>(user) = line;  // a redirect or 100-continue is replaced
    }
    // Any other count would make curl fail the transfer.
    return n;
}

CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

}  // namespace

CurlHttp::CurlHttp(HttpSettings settings) : settings_(settings) {
    static std::once_flag once;
    // Global setup must come before other curl calls and is done once, however many objects are
    // made.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
}

// Requests still in flight are dropped without calling their completions. Easy handles leave the
// multi handle before they are freed, and the multi handle goes last.
CurlHttp::~CurlHttp() {
    for (auto& t : transfers_)
        curl_multi_remove_handle(Multi(multi_), t->easy);
    transfers_.clear();
    curl_multi_cleanup(Multi(multi_));
}

// Only queues the request: done is called from a later Poll, never from here.
void CurlHttp::Send(engine::HttpRequest req,
                    std::function<void(const engine::HttpResponse&)> done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    t->body = std::move(req.body);
    t->easy = curl_easy_init();
    CURL* e = t->easy;
    // curl copies this string, so req may go away when Send returns; the body is not copied and
    // lives in the record.
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    // Keeps curl from using signals for its timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t->answer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t->statusLine);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    if (req.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
        // The explicit size lets a body hold zero bytes; without it curl would measure the text
        // with strlen.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->body.size()));
    } else if (req.method != "GET") {
        // This changes only the method's name. A PUT with a body also needs the post fields below
        // to have it sent.
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, req.method.c_str());
        if (!t->body.empty()) {
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(t->body.size()));
        }
    }
    // No "Expect: 100-continue" round trip: bodies are small.
    t->headers = curl_slist_append(t->headers, "Expect:");
    for (auto& [name, value] : req.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(Multi(multi_), e);
    // Moving the unique_ptr leaves the record where it is, so the pointers given to curl stay
    // valid.
    transfers_.push_back(std::move(t));
}

void CurlHttp::Poll() {
    if (transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);

    // Finished transfers are taken out first and their completions called afterwards, so a
    // completion may send a new request.
    std::vector<std::pair<std::unique_ptr<Transfer>, engine::HttpResponse>> finished;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        // Copied out now, because the message is no longer valid once its handle is removed from
        // the multi handle.
        CURL* e = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = std::find_if(transfers_.begin(), transfers_.end(),
                               [e](const auto& t) { return t->easy == e; });
        if (it == transfers_.end()) continue;
        std::unique_ptr<Transfer> t = std::move(*it);
        transfers_.erase(it);
        curl_multi_remove_handle(Multi(multi_), e);

        engine::HttpResponse r;
        r.truncated = t->answer.truncated();
        r.body = t->answer.Take();
        // A write error counts as an answer only when the cap caused it; other failures, timeouts
        // included, become connection errors.
        if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && r.truncated)) {
            r.result = engine::HttpResult::ConnectionError;
            r.error = t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code);
        } else {
            long status = 0;
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
            r.status = status;
            // A 404 is a ProtocolError that still carries its status and body; anything below 400,
            // a 302 included, is a Success.
            if (status >= 400) {
                r.result = engine::HttpResult::ProtocolError;
                r.error =
                    t->statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : t->statusLine;
            } else {
                r.result = engine::HttpResult::Success;
            }
        }
        finished.emplace_back(std::move(t), std::move(r));
    }
    // The records, and the responses passed by reference, live until Poll returns.
    for (auto& [t, r] : finished)
        if (t->done) t->done(r);
}

}  // namespace platform
