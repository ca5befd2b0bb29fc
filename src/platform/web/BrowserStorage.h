// BrowserStorage.h: engine::IFiles on the browser's local storage, one key a file
// ("<root>/<name>"), the value holding the file's exact bytes. One setItem replaces a value whole
// or not at all, so an atomic write is a plain write here; a full or refused storage makes the
// write fail.
#pragma once

#include <string>

#include "engine/Services.h"

namespace platform {

class BrowserStorage : public engine::IFiles {
  public:
    // Whether the page may use local storage (refused in some private modes and when the player
    // turned site data off).
    static bool Available();

    explicit BrowserStorage(std::string root = "numbermatch") : root_(std::move(root)) {}
    std::string PersistentDataPath() const override { return root_; }
    bool Exists(const std::string& path) const override;
    std::optional<std::string> ReadAllText(const std::string& path) const override;
    bool WriteAllText(const std::string& path, const std::string& text) override;
    bool WriteAllTextAtomic(const std::string& path, const std::string& text) override;
    bool Delete(const std::string& path) override;
    // Copies, then removes the old key: a refused copy leaves the original where it was.
    bool Rename(const std::string& from, const std::string& to) override;

  private:
    std::string root_;
};

}  // namespace platform
