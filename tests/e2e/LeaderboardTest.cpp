// LeaderboardTest.cpp: the real program against a real score service on a loopback port: the
// start-up read, a posted score, and a service that answers 404.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "Run.h"

namespace {

using Json = nlohmann::json;

// A score service on its own thread. The handlers run on the server's threads while the test reads
// seen, so both sides take m.
struct Service {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex m;
    std::vector<std::string> seen;  // "METHOD body content-type"
    // The status applies to GET alone; a POST is answered with success whatever was passed.
    explicit Service(int status) {
        server.Get("/leaderboard", [this, status](const httplib::Request&, httplib::Response& res) {
            Note("GET", "", "");
            res.status = status;
            res.set_content("[{\"player\":\"ann\",\"score\":7}]", "application/json");
        });
        server.Post("/leaderboard", [this](const httplib::Request& req, httplib::Response& res) {
            Note("POST", req.body, req.get_header_value("Content-Type"));
            res.set_content("{\"ok\":true}", "application/json");
        });
        // The port is bound before the thread starts, so Url() is right as soon as the constructor
        // returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~Service() {
        // The thread sits in listen_after_bind until the server stops, so stopping must come
        // before the join.
        server.stop();
        thread.join();
    }
    void Note(const std::string& method, const std::string& body, const std::string& type) {
        std::lock_guard<std::mutex> lock(m);
        seen.push_back(method + " " + body + " " + type);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/leaderboard"; }
};

// Plays a script as a returning player against this service. The data folder is deleted on return,
// so only the captured output and the requests noted by the service remain to be checked.
e2e::Result Play(const Service& s, const std::string& script) {
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    std::string path = dir.Write("script.txt", script);
    // Windowed on the offscreen driver, so frames are paced in real time and the requests have
    // real time to finish.
    return e2e::Execute({"--verbose", "--seed", "3", "--data-dir", dir.path(), "--leaderboard-url",
                         s.Url(), "--script", path},
                        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
}

TEST(Leaderboard, ReadsAtStartAndPostsTheTestScore) {
    Service s(200);
    e2e::Result r = Play(s, "wait 2\ndebug leaderboard\nwait 2\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // Declared after s, the lock is released before the service's destructor stops the server and
    // joins its thread.
    std::lock_guard<std::mutex> lock(s.m);
    ASSERT_EQ(s.seen.size(), 2u);
    // The two trailing spaces are the separators around an empty body and an empty content type.
    EXPECT_EQ(s.seen[0], "GET  ");
    EXPECT_EQ(s.seen[1], "POST {\"player\":\"test\",\"score\":100} application/json");
    // Both answers are logged as ordinary messages; nothing went wrong.
    EXPECT_NE(r.err.find("[{\"player\":\"ann\",\"score\":7}]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("{\"ok\":true}"), std::string::npos) << r.err;
    // The answers appear on standard error, but the state line's log must stay empty after a good
    // exchange.
    Json state = Json::parse(r.OutLines().at(0));
    EXPECT_TRUE(state["log"].empty()) << state["log"].dump();
}

TEST(Leaderboard, AnHttpErrorIsLoggedAsAnError) {
    Service s(404);
    e2e::Result r = Play(s, "wait 2\nstate\nquit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    // The script posts nothing, so the start-up read is the one request that can fail, and it must
    // leave exactly one entry.
    ASSERT_EQ(state["log"].size(), 1u) << state["log"].dump();
    EXPECT_EQ(state["log"][0]["level"], "error");
    EXPECT_NE(state["log"][0]["text"].get<std::string>().find("404"), std::string::npos);
    // The game goes on unchanged.
    EXPECT_EQ(state["state"], "GAMING");
}

// A service that answers every request with this raw status line, byte for byte.
struct RawService {
    // The listening socket, shared with the thread, which blocks in accept on it until the
    // destructor shuts it down.
    int fd = -1, port = 0;
    std::atomic<bool> stop{false};
    std::thread thread;
    // Plain sockets are used so that the status line goes out untouched, control characters
    // included.
    explicit RawService(std::string statusLine) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which asks the system for a free one;
        // getsockname below reads back which it chose.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd, reinterpret_cast<sockaddr*>(&a), len);
        listen(fd, 8);
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        // Content-Length counts the two bytes of the {} body, so the two must change together.
        const std::string answer =
            statusLine + "\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
        thread = std::thread([this, answer] {
            while (!stop) {
                const int c = accept(fd, nullptr, nullptr);
                // A negative result is how the thread learns that the listener was shut down.
                if (c < 0) return;
                char buf[4096];
                (void)!read(c, buf, sizeof buf);
                (void)!write(c, answer.data(), answer.size());
                close(c);
            }
        });
    }
    ~RawService() {
        // The order matters: stop is set first, shutdown then wakes the blocked accept, and only
        // after that can the join return.
        stop = true;
        shutdown(fd, SHUT_RDWR);
        close(fd);
        thread.join();
    }
};

// What a service says must not drive the player's terminal: its control characters are escaped
// in what the program prints, and the state line's JSON still holds the text itself.
TEST(Leaderboard, ControlCharactersOfAnAnswerNeverReachTheTerminal) {
    // Escape sequences a terminal would obey: one sets the window title, ending at the bell
    // character, and the other clears the screen.
    RawService s("HTTP/1.1 500 \x1b]0;title\x07\x1b[2J");
    e2e::TempDir dir;
    dir.Write("userdata.json", e2e::ReturningPlayerRecord());
    std::string path = dir.Write("script.txt", "wait 2\nstate\nquit\n");
    e2e::Result r = e2e::Execute(
        {"--seed", "3", "--data-dir", dir.path(), "--leaderboard-url",
         "http://127.0.0.1:" + std::to_string(s.port) + "/leaderboard", "--script", path},
        {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
    // The doubled backslashes expect the visible text \x1b, four printable characters in place of
    // the single escape byte.
    EXPECT_NE(r.err.find("500 \\x1b]0;title\\x07\\x1b[2J"), std::string::npos) << r.err;
    Json state = Json::parse(r.OutLines().at(0));
    ASSERT_EQ(state["log"].size(), 1u) << state["log"].dump();
    // Parsing the JSON turns its escapes back into the raw byte, so the log entry holds what the
    // service really sent.
    EXPECT_NE(state["log"][0]["text"].get<std::string>().find("\x1b]0;title"), std::string::npos);
}

TEST(Leaderboard, BadAddressIsRefusedAtStart) {
    // With --help also given, status 2 shows that the bad address wins over printing the help and
    // exiting with 0.
    e2e::Result r = e2e::Execute({"--leaderboard-url", "file:///etc/passwd", "--help"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--leaderboard-url"), std::string::npos) << r.err;
}

}  // namespace
