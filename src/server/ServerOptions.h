// ServerOptions.h: numbermatch-server's command line.
#pragma once

#include <string>
#include <vector>

#include "server/HttpServer.h"

namespace server {

struct ParsedOptions {
    ServerSettings settings;
    bool help = false;
    std::string error;  // set when the command line is refused
};

// The data folder's scores.sqlite3 is the default database (`dataDir` as the game finds it).
ParsedOptions ParseOptions(const std::vector<std::string>& args, const std::string& dataDir);

extern const char* const kUsage;

}  // namespace server
