// DiskFiles.h: the file store on a real disk (POSIX), used by the desktop program and by tests of
// the save path. An atomic write goes through a temporary file of its own, never follows a link,
// never writes into or removes anything another write made, and replaces the file only once the
// new text is on the disk.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/Services.h"

namespace platform {

class DiskFiles : public engine::IFiles {
  public:
    explicit DiskFiles(std::string root);
    // Waits for the writes still queued.
    ~DiskFiles() override;
    DiskFiles(const DiskFiles&) = delete;
    DiskFiles& operator=(const DiskFiles&) = delete;
    std::string PersistentDataPath() const override { return root_; }
    bool Exists(const std::string& path) const override;
    std::optional<std::string> ReadAllText(const std::string& path) const override;
    std::optional<std::string> ReadAtMost(const std::string& path, size_t maxBytes) const override;
    bool WriteAllText(const std::string& path, const std::string& text) override;
    bool WriteAllTextAtomic(const std::string& path, const std::string& text) override;
    // Several programs may save into one folder: the read, the merge and the rename run under a
    // lock on the folder that every copy of this store takes, so none of them is lost.
    bool WriteAllTextMerged(const std::string& path, const Text& text, const Merge& merge) override;
    // Also drops a write of the file still queued, so the file stays gone.
    bool Delete(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    Renamed RenameNoReplace(const std::string& from, const std::string& to) override;
    // Test aid: stop an atomic write right after the temporary file is written.
    bool crashAfterTemp = false;
    // Off: an atomic write runs inside the call. On (the game, which saves from its frame): the
    // call returns at once and the write runs on a thread of its own, in the same order (write,
    // flush, rename, flush of the folder), so a frame never waits for the disk. Meanwhile this
    // store reads back the text it was last given for that file; a later write of the same file
    // replaces a queued one, each being whole. A write that fails there makes the next write call
    // of any file return false.
    void FlushInBackground(bool on) { background_ = on; }
    // Returns once every write queued so far has run.
    void WaitForFlushes();

  private:
    struct Job {
        std::string text;  // what this program asked for, read back until it is written
        Merge merge;       // none: text is written as it is
        uint64_t serial = 0;
    };
    // Runs one write to its end; false when it failed.
    bool Write(const std::string& path, const Job& job);
    // Hands a write to the store's thread; false when an earlier one failed there.
    bool Queue(const std::string& path, Job job);
    void FlushLoop();
    std::optional<std::string> Queued(const std::string& path) const;

    std::string root_;
    unsigned fileMode_ = 0644;
    bool background_ = false;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::map<std::string, Job> queued_;   // waiting, the latest of each file
    std::map<std::string, Job> writing_;  // being written now
    uint64_t serial_ = 0;
    int failures_ = 0, failuresReported_ = 0;
    bool stopping_ = false;
    std::thread writer_;
    // The folders whose leftovers of killed writers have been swept.
    std::map<std::string, bool> swept_;
};

}  // namespace platform
