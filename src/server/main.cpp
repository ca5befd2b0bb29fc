// main.cpp: numbermatch-server: reads the command line, brings the database's schema up to date
// and serves until SIGINT or SIGTERM.
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "server/HttpServer.h"
#include "server/Schema.h"
#include "server/ServerOptions.h"
#include "server/Sql.h"
#include "server/Time.h"

namespace {

// The game's data folder: where its saved record lives, so the scores sit beside it.
std::string DataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/numbermatch";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/numbermatch";
    return ".";
}

// Every idle connection holds a descriptor: take as many as the system allows.
void RaiseDescriptorLimit() {
    rlimit r{};
    if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        r.rlim_cur = r.rlim_max;
        setrlimit(RLIMIT_NOFILE, &r);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    server::ParsedOptions o = server::ParseOptions(args, DataDir());
    if (o.help) {
        std::cout << server::kUsage;
        return 0;
    }
    if (!o.error.empty()) {
        std::cerr << "numbermatch-server: " << o.error << "\n";
        return 2;
    }
    const std::string& db = o.settings.database;
    try {
        if (db.rfind("sqlite:", 0) == 0) {
            const std::filesystem::path folder = std::filesystem::path(db.substr(7)).parent_path();
            if (!folder.empty()) std::filesystem::create_directories(folder);
        }
        server::Migrate(*server::OpenSql(db), server::NowMs());
    } catch (const std::exception& e) {
        std::cerr << "numbermatch-server: " << e.what() << "\n";
        return 1;
    }
    RaiseDescriptorLimit();
    return server::RunServer(o.settings, [&](uint16_t port) {
        std::cout << "numbermatch-server: listening on http://" << o.settings.host << ":" << port
                  << " with " << server::DescribeDatabase(db) << std::endl;
    });
}
