// DataFolder.h: the persistent data folder: SDL's per-user preference folder, or a folder given
// on the command line (made absolute and created when missing).
#pragma once

#include <string>

namespace platform {

// An absolute folder path without a trailing slash, created if needed. Empty with the reason in
// error when it cannot be made. requested empty: the preference folder.
std::string ResolveDataFolder(const std::string& requested, std::string& error);

}  // namespace platform
