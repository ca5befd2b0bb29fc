// ServerOptions.cpp
#include "server/ServerOptions.h"

#include <charconv>

namespace server {

const char* const kUsage =
    R"(numbermatch-server: the score service of Number Match

  --listen HOST:PORT      where to listen (default 127.0.0.1:3000; port 0 picks a free one)
  --database sqlite:PATH  SQLite at PATH (default: scores.sqlite3 in the game's data folder)
  --database postgresql://USER@HOST:PORT/DB
                          PostgreSQL, for several instances on one database
  --allow-origin ORIGIN   let a page of ORIGIN call the service (CORS; repeatable)
  --workers N             threads for the database and the replays (default 4)
  --run-lifetime SECONDS  how long an all-time run may be finished after it starts (default 86400)
  --no-rate-limits        no limit per address or player (load tests on this machine only)
  --help                  this text
)";

namespace {

bool ParseNumber(const std::string& s, long long lo, long long hi, long long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= lo && out <= hi;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& dataDir) {
    ParsedOptions o;
    ServerSettings& s = o.settings;
    s.database = "sqlite:" + dataDir + "/scores.sqlite3";
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                o.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--listen") {
            if (!value(v)) return o;
            const size_t colon = v.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !ParseNumber(v.substr(colon + 1), 0, 65535, n)) {
                o.error = "--listen takes HOST:PORT, such as 127.0.0.1:3000";
                return o;
            }
            s.host = v.substr(0, colon);
            if (s.host.size() > 2 && s.host.front() == '[' && s.host.back() == ']')
                s.host = s.host.substr(1, s.host.size() - 2);
            s.port = static_cast<uint16_t>(n);
        } else if (a == "--database") {
            if (!value(v)) return o;
            const bool sqlite = v.rfind("sqlite:", 0) == 0 && v.size() > 7;
            const bool pg = v.rfind("postgresql://", 0) == 0 || v.rfind("postgres://", 0) == 0;
            if (!sqlite && !pg) {
                o.error = "--database takes sqlite:PATH or postgresql://...";
                return o;
            }
            s.database = v;
        } else if (a == "--allow-origin") {
            if (!value(v)) return o;
            if (v.rfind("http://", 0) != 0 && v.rfind("https://", 0) != 0) {
                o.error = "--allow-origin takes an origin such as http://localhost:8080";
                return o;
            }
            while (!v.empty() && v.back() == '/')
                v.pop_back();
            s.allowedOrigins.push_back(v);
        } else if (a == "--workers") {
            if (!value(v)) return o;
            if (!ParseNumber(v, 1, 64, n)) {
                o.error = "--workers takes a number from 1 to 64";
                return o;
            }
            s.workers = static_cast<int>(n);
        } else if (a == "--run-lifetime") {
            if (!value(v)) return o;
            if (!ParseNumber(v, 1, 30LL * 86400, n)) {
                o.error = "--run-lifetime takes seconds, from 1 to 30 days";
                return o;
            }
            s.api.runLifetimeMs = n * 1000;
        } else if (a == "--no-rate-limits") {
            s.rateLimits = false;
        } else {
            o.error = "unknown option " + a + " (try --help)";
            return o;
        }
    }
    return o;
}

}  // namespace server
