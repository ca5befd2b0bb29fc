// CurlHttpTest.cpp: the libcurl client against a real server on a loopback port: answers,
// HTTP error statuses, a refused port and a server that never answers.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/sdl/CurlHttp.h"

namespace {

using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpResult;

// A cpp-httplib server on an ephemeral loopback port, serving in its own thread.
class LocalServer {
  public:
    // All routes are registered before the serving thread starts, and the constructor returns only
    // once the server runs, so a test can send its request at once.
    LocalServer() {
        server.Get("/leaderboard", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[{\"player\":\"a\",\"score\":3}]", "application/json");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nothing here", "text/plain");
        });
        server.Post("/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads these strings from its
            // own, so both sides take the mutex.
            std::lock_guard<std::mutex> lock(mutex);
            postedBody = req.body;
            postedType = req.get_header_value("Content-Type");
            postedCustom = req.get_header_value("X-Game");
            res.status = 201;
            res.set_content("stored", "text/plain");
        });
        // N bytes of the alphabet over and over, sent as the client reads them.
        server.Get(R"(/sized/(\d+)(/missing)?)", [this](const httplib::Request& req,
                                                        httplib::Response& res) {
            // The first group is the byte count and the optional second one turns the answer into
            // a 404 with the same body: /sized/65537/missing sends 65537 bytes under status 404.
            const size_t size = std::stoul(req.matches[1]);
            if (req.matches[2].length() > 0) res.status = 404;
            res.set_content_provider(size, "text/plain",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The provider is called again with a growing offset
                                         // until the whole size is sent. Chunks of at most 16384
                                         // bytes keep the count in `provided` close to what the
                                         // client has taken.
                                         std::string chunk(std::min<size_t>(length, 16384), ' ');
                                         // Letters follow the offset in the whole body, not in the
                                         // chunk, so the text runs on unbroken across chunk edges.
                                         for (size_t i = 0; i < chunk.size(); ++i)
                                             chunk[i] = Letter(offset + i);
                                         // Counted before the write, so a chunk the client no
                                         // longer accepts is included. A false result from the
                                         // sink ends the transfer.
                                         provided += chunk.size();
                                         return sink.write(chunk.data(), chunk.size());
                                     });
        });
        // Binding happens on this thread, so the port is known before the server thread starts and
        // Url can be used as soon as the constructor is done.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        // stop() makes listen_after_bind return; without it the join would wait forever, and
        // destroying a thread that is still joinable would end the program.
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::mutex mutex;
    std::string postedBody, postedType, postedCustom;
    std::atomic<size_t> provided{0};  // bytes handed to the socket by /sized
    // Byte 0 is 'a', byte 25 is 'z' and byte 26 is 'a' again, so a test can work out any byte of
    // the body from its index.
    static char Letter(size_t i) { return static_cast<char>('a' + i % 26); }
};

// Polls like the frame loop until the completion arrives (or 20 s pass).
std::optional<HttpResponse> Fetch(platform::CurlHttp& http, HttpRequest req) {
    std::optional<HttpResponse> got;
    http.Send(std::move(req), [&](const HttpResponse& r) { got = r; });
    // The steady clock is not moved by changes to the system time. If the limit passes, the result
    // stays empty, which is why callers assert it before reading any field.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!got && std::chrono::steady_clock::now() < until) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got;
}

// The method keeps its default, which the server's GET routes answer; the POST test sets its own.
HttpRequest Get(const std::string& url) {
    HttpRequest r;
    r.url = url;
    return r;
}

TEST(CurlHttp, AnswerBodyArrivesOnSuccess) {
    LocalServer s;
    platform::CurlHttp http;
    auto r = Fetch(http, Get(s.Url("/leaderboard")));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::Success);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "[{\"player\":\"a\",\"score\":3}]");
    EXPECT_EQ(r->error, "");
    // A request whose completion has run must no longer count as in flight.
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST(CurlHttp, ErrorStatusIsAProtocolErrorWithTheStatusLine) {
    LocalServer s;
    platform::CurlHttp http;
    auto r = Fetch(http, Get(s.Url("/missing")));
    ASSERT_TRUE(r);
    // An error status is still a full answer: the status and body arrive as on success, and only
    // the result and the error text differ.
    EXPECT_EQ(r->result, HttpResult::ProtocolError);
    EXPECT_EQ(r->status, 404);
    EXPECT_EQ(r->error, "HTTP/1.1 404 Not Found");
    EXPECT_EQ(r->body, "nothing here");
}

TEST(CurlHttp, PostSendsBodyAndHeaders) {
    LocalServer s;
    platform::CurlHttp http;
    HttpRequest req = Get(s.Url("/leaderboard"));
    req.method = "POST";
    req.body = "{\"player\":\"test\",\"score\":100}";
    req.headers = {{"Content-Type", "application/json"}, {"X-Game", "numbermatch"}};
    auto r = Fetch(http, req);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::Success);
    EXPECT_EQ(r->status, 201);
    EXPECT_EQ(r->body, "stored");
    std::lock_guard<std::mutex> lock(s.mutex);
    EXPECT_EQ(s.postedBody, "{\"player\":\"test\",\"score\":100}");
    EXPECT_EQ(s.postedType, "application/json");
    EXPECT_EQ(s.postedCustom, "numbermatch");
}

TEST(CurlHttp, AnAnswerIsKeptUpToItsCapAndTheRestIsNeverRead) {
    // 64 * 1024 is 65536, the most body bytes the client keeps. The first two cases sit on either
    // side of it: 65536 bytes arrive whole, while 65537 lose one byte and set `truncated`.
    constexpr size_t kCap = 64 * 1024;
    struct Case {
        std::string path;
        size_t size;
        HttpResult result;
    } cases[] = {
        {"/sized/65536", kCap, HttpResult::Success},
        {"/sized/65537", kCap + 1, HttpResult::Success},
        {"/sized/52428800", 50u << 20, HttpResult::Success},  // 50 MB
        {"/sized/52428800/missing", 50u << 20, HttpResult::ProtocolError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new server for each case starts `provided` at zero, so bytes sent for one case cannot
        // count towards another.
        LocalServer s;
        platform::CurlHttp http;
        std::optional<HttpResponse> r = Fetch(http, Get(s.Url(c.path)));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->result, c.result);
        const size_t kept = std::min(c.size, kCap);
        ASSERT_EQ(r->body.size(), kept);
        EXPECT_EQ(r->truncated, c.size > kCap);
        // The step of 4099 samples 16 places in a full body. It shares no factor with 26, so the
        // expected letter changes from sample to sample (index 4099 is 'r'), and shifted or
        // repeated data would show.
        for (size_t i = 0; i < kept; i += 4099)
            ASSERT_EQ(r->body[i], LocalServer::Letter(i)) << i;
        if (c.result == HttpResult::ProtocolError) EXPECT_EQ(r->error, "HTTP/1.1 404 Not Found");
        // The transfer ends at the cap: at most what the sockets' buffers hold was sent after.
        if (c.size > 16 * kCap) EXPECT_LT(s.provided.load(), c.size / 2);
    }
}

// A loopback port with nobody listening: bound, then closed.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, which asks the kernel to pick a free one; getsockname
    // then reads back its choice.
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

TEST(CurlHttp, RefusedConnectionIsAConnectionErrorWithCurlsText) {
    platform::CurlHttp http;
    auto r = Fetch(http, Get("http://127.0.0.1:" + std::to_string(FreePort()) + "/leaderboard"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->result, HttpResult::ConnectionError);
    // Leaving out the first letter lets the text match with either "Connect" or "connect"; the
    // time-out test does the same with "imed out".
    EXPECT_NE(r->error.find("onnect"), std::string::npos) << r->error;  // "Failed to connect..."
}

TEST(CurlHttp, ServerThatNeverAnswersTimesOutWithoutBlockingPoll) {
    // Listening but never accepting: the connection is made, no answer ever comes.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The kernel completes connections for a listening socket by itself, up to the backlog, so the
    // client gets past its connect stage without any accept here.
    ASSERT_EQ(listen(fd, 4), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);

    // The two limits differ so that the test can tell them apart: ending at the 500 ms connect
    // limit would fail the 550 ms lower bound below, while the 600 ms total limit passes it.
    platform::CurlHttp http({/*connectTimeoutMs=*/500, /*totalTimeoutMs=*/600});
    std::optional<HttpResponse> got;
    http.Send(Get("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/"),
              [&](const HttpResponse& r) { got = r; });
    auto start = std::chrono::steady_clock::now();
    std::chrono::nanoseconds longestPoll{0};
    while (!got && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        auto t0 = std::chrono::steady_clock::now();
        http.Poll();
        // Only the time inside Poll is measured; the sleep between calls is left out.
        longestPoll = std::max(longestPoll, std::chrono::steady_clock::now() - t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The listening socket stays open until the loop is done. Closing it earlier would reset the
    // waiting connection and give a different error than the time-out.
    close(fd);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->result, HttpResult::ConnectionError);
    EXPECT_NE(got->error.find("imed out"), std::string::npos) << got->error;
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(550));
    // Poll only steps the transfer; a waiting poll would hold it for the whole time-out.
    EXPECT_LT(longestPoll, std::chrono::milliseconds(200));
}

TEST(CurlHttp, CompletionMaySendAnotherRequest) {
    LocalServer s;
    platform::CurlHttp http;
    int done = 0;
    // The second Send is made from inside the first completion, while Poll is still handling it,
    // so the client must accept a new transfer at that point. The same polling loop then drives
    // the second one.
    http.Send(Get(s.Url("/leaderboard")), [&](const HttpResponse&) {
        ++done;
        http.Send(Get(s.Url("/missing")), [&](const HttpResponse& r) {
            EXPECT_EQ(r.status, 404);
            ++done;
        });
    });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // `done` reaches 2 only if both completions ran; the time limit turns a lost second request
    // into a failed check instead of a hang.
    while (done < 2 && std::chrono::steady_clock::now() < until) {
        http.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(done, 2);
}

}  // namespace
