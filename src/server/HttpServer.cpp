// HttpServer.cpp: the event loop, the connections and the hand-over to the workers. Only the
// loop thread touches a connection, the rate tables and the counters; a worker touches only its
// own store and the request it was handed.
#include "server/HttpServer.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "server/RateLimiter.h"
#include "server/Secrets.h"
#include "server/Time.h"

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The code is a short fixed word and the reason is readable text. Two cases may share a code: 413
// and 431 both carry too-large, so the status tells them apart.
HttpResponse JsonError(int status, const char* code, const std::string& reason) {
    HttpResponse r;
    r.status = status;
    r.body = nlohmann::json{{"error", reason}, {"code", code}}.dump();
    return r;
}

// Declared ahead because Session holds a Service reference; the Session members that call it are
// defined after Service, once its body is known.
class Service;

// One client connection, taking one request at a time: Read, OnRead, Service::Handle, Write, then
// Read again. Service keeps no list of sessions. Each pending operation holds a shared_ptr
// instead, so a session lives as long as a handler is due to call it back and is destroyed after
// the last one lets go.
class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket socket, Service& service);
    ~Session();
    // Kept apart from the constructor because Read calls shared_from_this, which needs a
    // shared_ptr to own the object already.
    void Start() { Read(); }
    void Write(HttpResponse response, bool close);

  private:
    void Read();
    void OnRead(beast::error_code ec, size_t);
    // Errors are dropped since the peer may have gone already. The object itself goes once no
    // handler holds it.
    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    beast::tcp_stream stream_;
    // Outlives a single request: a read may pull in the first bytes of a pipelined next one, and
    // the next Read starts from them.
    beast::flat_buffer buffer_;
    // A Beast parser serves one message, so Read builds a new one in place each time.
    std::optional<http::request_parser<http::string_body>> parser_;
    Service& service_;
    std::string address_;
    int served_ = 0;
    // 11 means HTTP/1.1, the version used in the answer when a connection's first request cannot
    // be parsed.
    unsigned version_ = 11;
    bool keepAlive_ = false;
    std::string origin_;
    // async_write takes the message by reference, so it is held here until the write's handler
    // releases it.
    std::shared_ptr<http::response<http::string_body>> out_;
};

class Service {
  public:
    // The settings are held by reference and must outlive the service. A worker count of zero or
    // less becomes 1, as a pool without threads would run no request.
    explicit Service(const ServerSettings& settings)
        : settings_(settings),
          workers_(static_cast<size_t>(std::max(1, settings.workers))),
          acceptor_(loop_),
          signals_(loop_, SIGINT, SIGTERM),
          retry_(loop_),
          byAddress_(kAddressRate, kAddressBurst, kRateKeys),
          byPlayer_(kPlayerRate, kPlayerBurst, kRateKeys),
          signUps_(kSignUpRate, kSignUpBurst, kRateKeys) {}

    int Run(const std::function<void(uint16_t)>& ready) {
        beast::error_code ec;
        // Takes a numeric address and resolves no names, so a host of localhost ends here with
        // status 2.
        const auto address = asio::ip::make_address(settings_.host, ec);
        if (ec) {
            std::cerr << "numbermatch-server: not an address to listen on: " << settings_.host
                      << "\n";
            return 2;
        }
        tcp::endpoint at(address, settings_.port);
        acceptor_.open(at.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        // Each step runs only while ec is clear, so the message below reports the first failure.
        if (!ec) acceptor_.bind(at, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            std::cerr << "numbermatch-server: cannot listen on " << settings_.host << ":"
                      << settings_.port << ": " << ec.message() << "\n";
            return 1;
        }
        // Closing the acceptor ends the chain of accepts, and stopping the loop makes run return
        // without waiting for open connections.
        signals_.async_wait([this](beast::error_code, int) {
            beast::error_code ignored;
            acceptor_.close(ignored);
            loop_.stop();
        });
        Accept();
        ready(acceptor_.local_endpoint().port());
        loop_.run();
        // Requests still waiting in the pool are dropped, while running ones are waited for
        // because they use this object. Their answers are posted to a stopped loop and are not
        // sent.
        workers_.stop();
        workers_.join();
        return 0;
    }

    int& connections() { return connections_; }

    // On the loop thread: the checks that need no database, then the request goes to a worker.
    void Handle(std::shared_ptr<Session> session, HttpRequest request, const std::string& address,
                const std::string& origin) {
        const bool allowed = OriginAllowed(origin);
        // A preflight is answered before the rate limits and the queue, so it costs no token and
        // no worker. With other methods a refused origin does not stop the request; its answer
        // just lacks the CORS header.
        if (request.method == "OPTIONS") {
            if (!allowed)
                return session->Write(
                    JsonError(403, "origin-refused", "this origin is not allowed"), false);
            HttpResponse r;
            r.status = 204;
            r.headers = {{"Access-Control-Allow-Methods", "GET, POST, PUT, DELETE"},
                         {"Access-Control-Allow-Headers", "Authorization, Content-Type"},
                         {"Access-Control-Max-Age", "600"}};
            return session->Write(std::move(r), false);
        }
        if (settings_.rateLimits) {
            const int64_t now = NowMs();
            // The first bucket to refuse ends the checks. Tokens already taken from an earlier
            // bucket are not given back.
            int wait = byAddress_.Take(address, now);
            // The path is 11 characters long, so this matches it alone or followed by a query, but
            // not a longer path such as /v1/players/x.
            if (!wait && request.method == "POST" && request.target.rfind("/v1/players", 0) == 0 &&
                (request.target.size() == 11 || request.target[11] == '?'))
                wait = signUps_.Take(address, now);
            // The key is 32 characters of a hash, so the table holds short keys and not the header
            // itself.
            if (!wait && !request.authorization.empty())
                wait = byPlayer_.Take(Sha256Hex(request.authorization).substr(0, 32), now);
            if (wait) {
                HttpResponse r =
                    JsonError(429, "rate-limited",
                              "too many requests: try again in " + std::to_string(wait) + " s");
                r.headers.emplace_back("Retry-After", std::to_string(wait));
                return session->Write(std::move(r), false);
            }
        }
        // queued_ counts requests from the hand-over until their answer is back on the loop,
        // running ones included. With 512 outstanding, the next is refused.
        if (queued_ >= kMaxQueued) {
            HttpResponse r = JsonError(503, "busy", "the service is busy: try again shortly");
            r.headers.emplace_back("Retry-After", "1");
            return session->Write(std::move(r), false);
        }
        ++queued_;
        asio::post(workers_,
                   [this, session = std::move(session), request = std::move(request)]() mutable {
                       HttpResponse response = Work(request);
                       // The answer goes back through the loop because a worker may not touch the
                       // session. Moving the shared_ptr along also keeps the worker from dropping
                       // the last reference, which would run the destructor and change
                       // connections_ off the loop thread.
                       asio::post(loop_, [this, session = std::move(session),
                                          response = std::move(response)]() mutable {
                           --queued_;
                           session->Write(std::move(response), false);
                       });
                   });
    }

    // An exact string comparison, with no wildcards and no case folding. A request without an
    // Origin header counts as not allowed.
    bool OriginAllowed(const std::string& origin) const {
        if (origin.empty()) return false;
        for (const std::string& o : settings_.allowedOrigins)
            if (o == origin) return true;
        return false;
    }

  private:
    void Accept() {
        acceptor_.async_accept([this](beast::error_code ec, tcp::socket socket) {
            if (ec == asio::error::operation_aborted) return;
            if (ec) {
                // Out of descriptors, most likely: wait a moment instead of spinning.
                retry_.expires_after(std::chrono::milliseconds(100));
                retry_.async_wait([this](beast::error_code e) {
                    if (!e) Accept();
                });
                return;
            }
            // connections_ changes in Session's constructor and destructor, so a socket refused
            // here is not counted.
            if (connections_ >= kMaxConnections) {
                beast::error_code ignored;
                socket.close(ignored);
            } else {
                std::make_shared<Session>(std::move(socket), *this)->Start();
            }
            Accept();
        });
    }

    // On a worker: the request against this thread's own connection to the database.
    HttpResponse Work(const HttpRequest& request) {
        // Opened on a worker's first request and kept for its later ones. A failure to open throws
        // inside the try and gets the same 503 as a failed query.
        thread_local std::unique_ptr<Store> store;
        // The path goes into the log lines without its query.
        const std::string path = request.target.substr(0, request.target.find('?'));
        try {
            if (!store) store = std::make_unique<Store>(OpenSql(settings_.database));
            return HandleApi(request, *store, settings_.api, NowMs());
        } catch (const SqlError& e) {
            // A connection that failed is opened afresh for the next request.
            store.reset();
            // The database's own message goes to the log; the client gets a general one.
            std::cerr << "numbermatch-server: " << request.method << " " << path
                      << ": database: " << e.what() << "\n";
            HttpResponse r =
                JsonError(503, "unavailable", "the database is unavailable: try again shortly");
            r.headers.emplace_back("Retry-After", "1");
            return r;
        } catch (const std::exception& e) {
            std::cerr << "numbermatch-server: " << request.method << " " << path << ": " << e.what()
                      << "\n";
            return JsonError(500, "server-error", "the service failed on this request");
        }
    }

    const ServerSettings& settings_;
    // Declared ahead of the acceptor, signals and timer because members are built in declaration
    // order and those need the loop.
    asio::io_context loop_{1};
    asio::thread_pool workers_;
    tcp::acceptor acceptor_;
    asio::signal_set signals_;
    asio::steady_timer retry_;
    RateLimiter byAddress_, byPlayer_, signUps_;
    int connections_ = 0;
    int queued_ = 0;
};

Session::Session(tcp::socket socket, Service& service)
    : stream_(std::move(socket)), service_(service) {
    ++service_.connections();
    beast::error_code ec;
    // An answer goes out whole at once; waiting for the client's delayed acknowledgement would
    // add 40 ms to every request on a kept-alive connection.
    stream_.socket().set_option(tcp::no_delay(true), ec);
    // Read once, while the peer is most likely still connected. On failure the endpoint is a
    // default one rather than an exception.
    address_ = stream_.socket().remote_endpoint(ec).address().to_string();
}

Session::~Session() {
    --service_.connections();
}

void Session::Read() {
    parser_.emplace();
    parser_->body_limit(kMaxBodyBytes);
    parser_->header_limit(kMaxHeaderBytes);
    // One deadline covers the whole read, headers and body together, so slow progress does not
    // extend it.
    stream_.expires_after(std::chrono::seconds(kRequestTimeoutSeconds));
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::OnRead, shared_from_this()));
}

void Session::OnRead(beast::error_code ec, size_t) {
    if (ec) {
        if (ec == http::error::body_limit)
            return Write(JsonError(413, "too-large", "the body is larger than 64 KiB"), true);
        if (ec == http::error::header_limit)
            return Write(JsonError(431, "too-large", "the headers are larger than 8 KiB"), true);
        // A request that cannot be read as HTTP gets one answer; a closed or timed-out
        // connection gets none.
        if (ec.category() == http::make_error_code(http::error::bad_target).category() &&
            ec != http::error::end_of_stream && ec != http::error::partial_message)
            return Write(JsonError(400, "bad-request", "not a well-formed HTTP request"), true);
        // End of stream and a partial message share Beast's HTTP category with malformed input,
        // hence their exclusion above. Timeouts and socket errors belong to other categories and
        // land here too.
        return Close();
    }
    // The read deadline is lifted while the request waits for a worker; Write sets its own.
    stream_.expires_never();
    auto& req = parser_->get();
    version_ = req.version();
    keepAlive_ = req.keep_alive();
    HttpRequest request;
    request.method = std::string(req.method_string());
    request.target = std::string(req.target());
    request.authorization = std::string(req[http::field::authorization]);
    request.body = std::move(req.body());
    origin_ = std::string(req[http::field::origin]);
    // Behind the page's own server (on this machine) the player's address is the one it passes.
    std::string address = address_;
    const auto forwarded = req["X-Forwarded-For"];
    if (!forwarded.empty() && (address_ == "127.0.0.1" || address_ == "::1")) {
        // The last entry counts: "a, b" gives "b" once the leading space is removed. For a peer
        // that is not loopback the header is ignored.
        const auto comma = forwarded.rfind(',');
        address = std::string(comma == beast::string_view::npos ? forwarded
                                                                : forwarded.substr(comma + 1));
        while (!address.empty() && address.front() == ' ')
            address.erase(0, 1);
    }
    service_.Handle(shared_from_this(), std::move(request), address, origin_);
}

void Session::Write(HttpResponse response, bool close) {
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(response.status), version_);
    res->set(http::field::content_type, "application/json; charset=utf-8");
    res->set(http::field::cache_control, "no-store");
    if (service_.OriginAllowed(origin_)) {
        // The header names a single origin, so the caller's own is echoed, and Vary tells caches
        // that the answer depends on it.
        res->set(http::field::access_control_allow_origin, origin_);
        res->set(http::field::vary, "Origin");
    }
    for (auto& [name, value] : response.headers)
        res->set(name, value);
    // A 204 answer must not carry a body.
    if (response.status != 204) res->body() = std::move(response.body);
    ++served_;
    // served_ already includes this answer, so the hundredth is the one that closes. The handler
    // reuses this value, keeping the Connection header and the actual behaviour in step.
    const bool keep = !close && keepAlive_ && served_ < kMaxRequestsPerConnection;
    res->keep_alive(keep);
    // Sets Content-Length from the body, so it has to come after the body is in place.
    res->prepare_payload();
    out_ = res;
    stream_.expires_after(std::chrono::seconds(kWriteTimeoutSeconds));
    http::async_write(stream_, *res,
                      [self = shared_from_this(), keep](beast::error_code ec, size_t) {
                          self->out_.reset();
                          if (ec || !keep) return self->Close();
                          self->Read();
                      });
}

}  // namespace

int RunServer(const ServerSettings& settings, const std::function<void(uint16_t)>& ready) {
    // May live on the stack: Run returns after a signal only once the workers are joined, so none
    // of them still uses it.
    Service service(settings);
    return service.Run(ready);
}

}  // namespace server
