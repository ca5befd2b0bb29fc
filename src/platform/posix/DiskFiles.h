// DiskFiles.h: the file store on a real disk (POSIX), used by the desktop program and by tests of
// the save path. An atomic write never follows a link at its temporary name and never writes
// into anything it did not create itself.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Services.h"

namespace platform {

class DiskFiles : public engine::IFiles {
  public:
    explicit DiskFiles(std::string root) : root_(std::move(root)) {}
    // Waits for the flushes still queued.
    ~DiskFiles() override;
    DiskFiles(const DiskFiles&) = delete;
    DiskFiles& operator=(const DiskFiles&) = delete;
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
    // Off: an atomic write flushes the file to the disk before it renames it, inside the call.
    // On (the game, which saves from its frame): the call writes and renames, which no killed
    // process can tear, and the flush to the disk of the file and its folder runs on a thread of
    // its own, so a frame never waits for the disk.
    void FlushInBackground(bool on) { background_ = on; }
    // Returns once every flush queued so far has run.
    void WaitForFlushes();

  private:
    void Queue(std::string path);
    void FlushLoop();

    std::string root_;
    bool background_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::string> pending_;
    bool flushing_ = false, stopping_ = false;
    std::thread flusher_;
};

}  // namespace platform
