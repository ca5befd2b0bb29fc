// Harness.cpp: processes by posix_spawn; PostgreSQL run as `nobody` (we are root; PostgreSQL
// refuses to run as root) with fsync on, as a real deployment runs it.
#include "Harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// Starts real programs, learns their ports from what they print, and talks to them over loopback.
// Service and Program each keep a process id and the read end of a pipe; PortAfter reads that pipe
// until the port shows, and the destructors end the process. Postgres sets up one shared cluster
// through command-line tools and hands out a new database per call. Failures are not thrown by
// these classes but show as port 0, a false ok() or a reply with status 0, so callers check those
// first.
extern char** environ;

namespace servertest {
namespace {

// The newest PostgreSQL server programs Debian installed (/usr/lib/postgresql/N/bin).
std::string PgBin() {
    std::string best;
    int bestVersion = -1;
    // With an error code given, a missing folder yields an empty loop instead of an exception, and
    // the result stays empty.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
        // Versions are compared as numbers, so 15 beats 9, which a comparison of the names as text
        // would get wrong.
        const int v = std::atoi(e.path().filename().c_str());
        if (v > bestVersion && std::filesystem::exists(e.path() / "bin" / "initdb"))
            bestVersion = v, best = (e.path() / "bin").string();
    }
    return best;
}
// Found once, before main runs. The Postgres constructor checks for an empty value.
const std::string kPgBin = PgBin();

// Returns the exit status when waiting and the process id otherwise; -1 means it did not start or,
// when waiting, did not exit normally. With a negative outFd the output is dropped. The caller
// still owns outFd afterwards.
int Spawn(const std::vector<std::string>& args, int outFd, bool wait) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which therefore must live until the spawn call
    // is done.
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (outFd >= 0) {
        posix_spawn_file_actions_adddup2(&fa, outFd, 1);
        posix_spawn_file_actions_adddup2(&fa, outFd, 2);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    if (!wait) return pid;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a PostgreSQL tool as nobody when we are root.
int AsPostgresUser(std::vector<std::string> args) {
    // The "--" ends runuser's own options, so flags such as -D reach the PostgreSQL tool.
    if (geteuid() == 0) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
    return Spawn(args, -1, true);
}

// Reads the program's output into `output` until `marker` is followed by a whole port number,
// within 20 s; the port, or 0 when the program never names one.
int PortAfter(int fd, const std::string& marker, std::string& output) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        // Waiting in slices of 200 ms lets the loop see its deadline even when the program prints
        // nothing.
        if (poll(&p, 1, 200) <= 0) continue;
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        // The end of the pipe means the program has closed its output, usually by exiting, so
        // there is no point in waiting out the 20 s.
        if (n <= 0) break;
        output.append(buf, static_cast<size_t>(n));
        const size_t at = output.find(marker);
        // A number may arrive in two reads, such as "54" and then "321" with a line end. Only a
        // character after the digits proves it whole; without this check the port would be read as
        // 54.
        if (at != std::string::npos &&
            output.find_first_not_of("0123456789", at + marker.size()) != std::string::npos)
            return std::atoi(output.c_str() + at + marker.size());
    }
    return 0;
}

}  // namespace

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "nm_server_XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer that ends in a
    // null character.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* made = mkdtemp(buf.data());
    // An empty path marks failure; the destructor and the Postgres constructor both test for it.
    path_ = made ? made : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// Binding to port 0 makes the system choose, and getsockname reads the choice back. Nothing holds
// the port after the close, so another process may take it first, which is why Postgres tries
// several times.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), len);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Uses a bare socket, so a test can send bytes that an HTTP client would not produce. A failed
// connection or a short write returns an empty string.
std::string RawExchange(int port, const std::string& bytes) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    std::string out;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The reply's length is not parsed, so a server that keeps the connection open costs the
        // full five seconds.
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
    }
    close(fd);
    return out;
}

// A function-local static is built on the first call, so a test program that never asks for it
// starts no cluster.
Postgres& Postgres::Shared() {
    static Postgres pg;
    return pg;
}

// Each step that fails sets error_ and returns with ok_ still false, so the first problem is the
// one reported.
Postgres::Postgres() {
    if (dir_.path().empty()) {
        error_ = "no temporary folder";
        return;
    }
    if (kPgBin.empty()) {
        error_ = "no PostgreSQL server programs in /usr/lib/postgresql (scripts/install-deps)";
        return;
    }
    // mkdtemp gives the folder to its creator alone, so nobody could not write there until it is
    // handed over.
    if (geteuid() == 0) {
        passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error_ = "cannot hand the folder to nobody";
            return;
        }
    }
    const std::string data = dir_.path() + "/data";
    // With "trust" no password is asked, which is why the addresses from NewDatabase hold none.
    if (AsPostgresUser({kPgBin + "/initdb", "-D", data, "-A", "trust", "-U", "nm", "-E", "UTF8",
                        "--no-sync"}) != 0) {
        error_ = "initdb failed";
        return;
    }
    // A port taken meanwhile by another engineer's test: try another.
    for (int attempt = 0; attempt < 5 && !ok_; ++attempt) {
        port_ = FreePort();
        // The socket folder is moved into the temporary one, which the server's user can surely
        // write to.
        const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) +
                                    " -c unix_socket_directories=" + dir_.path() +
                                    " -c max_connections=200 -c fsync=on";
        // With -w, pg_ctl returns 0 only once the server is ready, for up to 30 s, so ok_ means
        // that connections work.
        ok_ = AsPostgresUser({kPgBin + "/pg_ctl", "-D", data, "-o", options, "-l",
                              dir_.path() + "/log", "-w", "-t", "30", "start"}) == 0;
    }
    if (!ok_) error_ = "pg_ctl start failed";
}

// The body runs before dir_ is destroyed, so the server is down when its files go. An immediate
// stop skips the orderly shutdown, which does not matter for data about to be deleted.
Postgres::~Postgres() {
    if (ok_)
        AsPostgresUser(
            {kPgBin + "/pg_ctl", "-D", dir_.path() + "/data", "-m", "immediate", "-w", "stop"});
}

std::string Postgres::NewDatabase() {
    const std::string name = "nm" + std::to_string(++databases_);
    AsPostgresUser(
        {kPgBin + "/createdb", "-h", "127.0.0.1", "-p", std::to_string(port_), "-U", "nm", name});
    return "postgresql://nm@127.0.0.1:" + std::to_string(port_) + "/" + name;
}

Service::Service(const std::string& database, std::vector<std::string> extraArgs) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Port 0 lets the service bind a free port itself and print it, so no other process can take
    // it in between.
    std::vector<std::string> args = {NM_SERVER_BINARY, "--listen", "127.0.0.1:0", "--database",
                                     database};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = Spawn(args, fds[1], false);
    // The parent must drop its write end, or reading would never see the end of the output after
    // the service is gone.
    close(fds[1]);
    outFd_ = fds[0];
    if (pid_ < 0) return;
    // The first line names the port; a service that never says it within 20 s failed.
    port_ = PortAfter(outFd_, "http://127.0.0.1:", output_);
}

// Reads until the pipe ends, so it would block on a running service; Kill9 and Stop call it only
// after waitpid.
void Service::Collect() {
    if (outFd_ < 0) return;
    char buf[4096];
    for (;;) {
        const ssize_t n = read(outFd_, buf, sizeof buf);
        if (n <= 0) break;
        output_.append(buf, static_cast<size_t>(n));
    }
    close(outFd_);
    outFd_ = -1;
}

void Service::Kill9() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Clearing the id makes a later Stop return -1 and keeps the destructor from signalling a
    // process that is already reaped.
    pid_ = -1;
    Collect();
}

int Service::Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    Collect();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Service::~Service() {
    if (pid_ > 0) Kill9();
    // Still needed when the spawn failed: then there is no process to kill, but the read end is
    // open.
    if (outFd_ >= 0) close(outFd_);
}

Program::Program(std::vector<std::string> args, const std::vector<std::string>& env,
                 const std::string& marker) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The caller's variables come before the inherited ones, so a lookup that takes the first
    // match finds them.
    std::vector<std::string> all(env);
    for (char** e = environ; *e; ++e)
        all.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : all)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    // posix_spawnp searches PATH, unlike Spawn, so a bare program name works here.
    if (posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    outFd_ = fds[0];
    if (pid_ < 0) return;
    port_ = PortAfter(outFd_, marker, output_);
}

Program::~Program() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) close(outFd_);
}

// A status of 0 means that no HTTP answer came. A method other than the four named goes out as
// OPTIONS, and GET, DELETE and OPTIONS ignore the body.
Reply Call(int port, const std::string& method, const std::string& path,
           const std::optional<Json>& body, const std::string& secret,
           const std::map<std::string, std::string>& headers) {
    httplib::Client c("127.0.0.1", port);
    c.set_connection_timeout(5);
    c.set_tcp_nodelay(true);
    c.set_read_timeout(20);
    httplib::Headers h;
    if (!secret.empty()) h.emplace("Authorization", "Bearer " + secret);
    for (const auto& [k, v] : headers)
        h.emplace(k, v);
    const std::string text = body ? body->dump() : std::string();
    httplib::Result r = method == "GET"      ? c.Get(path, h)
                        : method == "POST"   ? c.Post(path, h, text, "application/json")
                        : method == "PUT"    ? c.Put(path, h, text, "application/json")
                        : method == "DELETE" ? c.Delete(path, h)
                                             : c.Options(path, h);
    Reply out;
    if (!r) return out;
    out.status = r->status;
    // Parsing without exceptions turns a body that is not JSON into a discarded value, so the
    // status can still be checked.
    out.body = Json::parse(r->body, nullptr, false);
    for (const auto& [k, v] : r->headers) {
        std::string lower = k;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // A header sent more than once keeps only its last value.
        out.headers[lower] = v;
    }
    return out;
}

// Registering and naming are two requests, because the second needs the secret from the first. If
// registering fails, both fields stay empty.
Player NewPlayer(int port, const std::string& nickname) {
    Reply r = Call(port, "POST", "/v1/players", Json::object());
    Player p;
    if (r.status != 201) return p;
    p.id = r.body.value("id", "");
    p.secret = r.body.value("secret", "");
    if (!nickname.empty())
        Call(port, "PUT", "/v1/players/me", Json{{"nickname", nickname}}, p.secret);
    return p;
}

}  // namespace servertest
