// Harness.h: what the score service's tests start for real: a PostgreSQL server of their own
// (initdb and pg_ctl as an unprivileged user in a temporary folder, on a free loopback port), the
// numbermatch-server binary, and a JSON client on 127.0.0.1.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace servertest {

using Json = nlohmann::json;

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A PostgreSQL cluster for one test program, started on first use and stopped at exit.
class Postgres {
  public:
    static Postgres& Shared();
    // A new, empty database on the cluster; its address.
    std::string NewDatabase();
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    ~Postgres();

  private:
    Postgres();
    TempDir dir_;
    int port_ = 0;
    bool ok_ = false;
    std::string error_;
    int databases_ = 0;
};

// The service binary on a free loopback port.
class Service {
  public:
    Service(const std::string& database, std::vector<std::string> extraArgs = {});
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& output() const { return output_; }  // what it printed, once stopped
    void Kill9();
    // SIGTERM and wait; the exit status.
    int Stop();

  private:
    void Collect();
    pid_t pid_ = -1;
    int port_ = 0;
    int outFd_ = -1;
    std::string output_;
};

// A program that names its port on its first lines (after `marker`, such as "localhost:"),
// stopped when this goes.
class Program {
  public:
    Program(std::vector<std::string> args, const std::vector<std::string>& env,
            const std::string& marker);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    int port() const { return port_; }
    const std::string& output() const { return output_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    int outFd_ = -1;
    std::string output_;
};

struct Reply {
    int status = 0;  // 0: no answer at all
    Json body;
    std::map<std::string, std::string> headers;  // lower-case names
};

// One request to the service; `secret` goes as the bearer token when given.
Reply Call(int port, const std::string& method, const std::string& path,
           const std::optional<Json>& body = std::nullopt, const std::string& secret = "",
           const std::map<std::string, std::string>& headers = {});

// A new player: {id, secret}, with the nickname when given.
struct Player {
    std::string id, secret;
};
Player NewPlayer(int port, const std::string& nickname = "");

// Sends raw bytes on one connection and returns what comes back before it closes (or 5 s pass).
std::string RawExchange(int port, const std::string& bytes);

// The free port the OS hands out (closed again: a server then binds it).
int FreePort();

}  // namespace servertest
