// DiskFiles.h: the file store on a real disk (POSIX), used by the desktop program and by tests of
// the save path. An atomic write never follows a link at its temporary name and never writes
// into anything it did not create itself.
#pragma once

#include <optional>
#include <string>

#include "engine/Services.h"

namespace platform {

class DiskFiles : public engine::IFiles {
  public:
    explicit DiskFiles(std::string root) : root_(std::move(root)) {}
    std::string PersistentDataPath() const override { return root_; }
    bool Exists(const std::string& path) const override;
    std::optional<std::string> ReadAllText(const std::string& path) const override;
    std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes) const override;
    bool WriteAllText(const std::string& path, const std::string& text) override;
    bool WriteAllTextAtomic(const std::string& path, const std::string& text) override;
    bool Delete(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool RenameNoReplace(const std::string& from, const std::string& to) override;
    // Test aid: stop an atomic write right after the temporary file is written.
    bool crashAfterTemp = false;

  private:
    std::string root_;
};

}  // namespace platform
