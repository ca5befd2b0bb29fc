// prepare.cpp: bench_server_prepare makes players on a running service, starts a run for each and
// plays its game through the rules core, and writes one finish per line for the load tool:
//   RUN SECRET BODY
// Usage: bench_server_prepare PORT COUNT BOARD FILE   (BOARD: all or daily, today's)
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "Games.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: bench_server_prepare PORT COUNT all|daily FILE\n";
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    std::string board = argv[3];
    std::ofstream out(argv[4]);
    httplib::Client c("127.0.0.1", port);
    c.set_keep_alive(true);
    c.set_tcp_nodelay(true);
    using Json = nlohmann::json;
    if (board == "daily") {
        auto r = c.Get("/v1/daily/today");
        if (!r) return 1;
        board = Json::parse(r->body)["board"];
    }
    for (int i = 0; i < count; ++i) {
        auto p = c.Post("/v1/players", "{}", "application/json");
        if (!p || p->status != 201) {
            std::cerr << "bench_server_prepare: no player (" << (p ? p->status : 0) << ")\n";
            return 1;
        }
        const std::string secret = Json::parse(p->body)["secret"];
        httplib::Headers auth = {{"Authorization", "Bearer " + secret}};
        auto r = c.Post("/v1/runs", auth, Json{{"board", board}}.dump(), "application/json");
        if (!r || r->status != 201) {
            std::cerr << "bench_server_prepare: no run (" << (r ? r->status : 0) << ")\n";
            return 1;
        }
        Json run = Json::parse(r->body);
        servertest::PlayedGame g =
            servertest::PlayGame(run["seed"].get<uint32_t>(), 1 + static_cast<uint32_t>(i % 7));
        out << run["run"].get<std::string>() << " " << secret << " "
            << Json{{"moves", g.moves}, {"score", g.score}, {"stage", g.stage}}.dump() << "\n";
    }
    return 0;
}
