// BrowserStorage.h: engine::IFiles on the browser's local storage, one key a file
// ("<root>/<name>"), the value holding the file's exact bytes. One setItem replaces a value whole
// or not at all, so an atomic write is a plain write here; a full or refused storage makes the
// write fail.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/Services.h"

namespace platform {

class BrowserStorage : public engine::IFiles {
  public:
    // Whether the page may use local storage (refused in some private modes and when the player
    // turned site data off).
    static bool Available();

    // Whether the storage was already full when the page probed it: the record is read from it,
    // and what the game writes is kept in memory for this page only.
    static bool Full();

    explicit BrowserStorage(std::string root = "numbermatch", bool keepWritesInMemory = false)
        : root_(std::move(root)), inMemory_(keepWritesInMemory) {}
    std::string PersistentDataPath() const override { return root_; }
    bool Exists(const std::string& path) const override;
    std::optional<std::string> ReadAllText(const std::string& path) const override;
    // Converts only the start of a long value, so a value of megabytes is found too long at once.
    std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes) const override;
    bool WriteAllText(const std::string& path, const std::string& text) override;
    bool WriteAllTextAtomic(const std::string& path, const std::string& text) override;
    bool Delete(const std::string& path) override;
    // Copies the value as it is, then removes the old key: a refused copy (no room) leaves the
    // original where it was. With writes kept in memory nothing is moved (the stored original
    // must not go).
    bool Rename(const std::string& from, const std::string& to) override;

  private:
    // maxBytes < 0: the whole value.
    std::optional<std::string> Read(const std::string& path, int maxBytes) const;
    std::string root_;
    bool inMemory_ = false;
    std::map<std::string, std::optional<std::string>> written_;  // none: deleted
};

}  // namespace platform
