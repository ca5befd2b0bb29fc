// DataFolder.cpp: path handling with std::filesystem, SDL_GetPrefPath for the default.
#include "platform/sdl/DataFolder.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Earlier versions kept the record one folder deeper (numbermatch/numbermatch); a player's
// record found there, and none yet in the folder used now, is moved up, so nothing is lost.
void MoveRecordFromDoubledFolder(const fs::path& dir) {
    std::error_code ec;
    const fs::path old = dir / "numbermatch" / "userdata.json";
    const fs::path now = dir / "userdata.json";
    if (fs::exists(now, ec) || !fs::is_regular_file(old, ec)) return;
    fs::rename(old, now, ec);
}

}  // namespace

std::string ResolveDataFolder(const std::string& requested, std::string& error) {
    fs::path dir;
    if (requested.empty()) {
        // No organisation folder: one "numbermatch" in the path, not two.
        char* pref = SDL_GetPrefPath("", "numbermatch");
        if (!pref) {
            error = std::string("no preference folder: ") + SDL_GetError();
            return "";
        }
        dir = pref;
        SDL_free(pref);
        MoveRecordFromDoubledFolder(dir);
    } else {
        dir = requested;
    }
    std::error_code ec;
    dir = fs::absolute(dir, ec).lexically_normal();
    if (ec) {
        error = requested + ": " + ec.message();
        return "";
    }
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        error = dir.string() + ": " + (ec ? ec.message() : "not a folder");
        return "";
    }
    std::string s = dir.string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

}  // namespace platform
