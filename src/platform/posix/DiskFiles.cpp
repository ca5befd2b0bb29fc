// DiskFiles.cpp: whole-file reads and writes with POSIX calls. An atomic write makes a temporary
// file under a name no other write uses, writes and flushes it, renames it over the target and
// flushes the folder, so a crash or a power cut at any moment leaves the old text or the new one;
// for the game all of that runs on a thread of its own.
#include "platform/posix/DiskFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {
bool WriteFd(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

std::string DirOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Each write's temporary file is "<name>.tmp.<pid>.<random>": taken exclusively, so no two writes
// share one and nothing a link names is ever written.
std::string TemporaryPrefix(const std::string& path) {
    return path + ".tmp.";
}

int CreateTemporary(const std::string& path, mode_t mode, std::string& tmp) {
    tmp = TemporaryPrefix(path) + std::to_string(::getpid()) + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return fd;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fchmod(fd, mode);  // as a plain write would make it, not mkstemp's owner-only
    return fd;
}

// A writer killed between its temporary file and the rename leaves the file behind. It is
// removed only when its process is gone and it is older than any write takes, so a live
// writer's file (even one of another process namespace, whose number means nothing here) stays.
constexpr time_t kLeftoverSeconds = 60;

void SweepLeftovers(const std::string& path) {
    const std::string dir = DirOf(path);
    const std::string prefix = BaseOf(TemporaryPrefix(path));
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> gone;
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        const std::string full = dir + "/" + name;
        struct stat st {};
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (now - st.st_mtime < kLeftoverSeconds) continue;
        gone.push_back(full);
    }
    ::closedir(d);
    for (const std::string& f : gone)
        ::unlink(f.c_str());
}

std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[8192];
    while (out.size() < maxBytes) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - out.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

// The folder, opened to lock it and to flush it; -1 when it cannot be opened.
class Folder {
  public:
    explicit Folder(const std::string& dir)
        : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);  // also lets the lock go
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    // Waits for the other copies' writes into the folder. A file system without locks writes
    // unlocked, as the store did before.
    void Lock() {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    void Flush() {
        if (fd_ >= 0) ::fsync(fd_);
    }

  private:
    int fd_;
};
}  // namespace

DiskFiles::DiskFiles(std::string root) : root_(std::move(root)) {
    // The mask can only be read by setting it; this runs before the store's thread exists.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    fileMode_ = 0644 & ~mask;
}

DiskFiles::~DiskFiles() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
}

std::optional<std::string> DiskFiles::Queued(const std::string& path) const {
    std::lock_guard lock(mutex_);
    if (auto it = queued_.find(path); it != queued_.end()) return it->second.text;
    if (auto it = writing_.find(path); it != writing_.end()) return it->second.text;
    return std::nullopt;
}

void DiskFiles::FlushLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stopping, with nothing left to write
        writing_.swap(queued_);
        lock.unlock();
        int failed = 0;
        for (const auto& [path, job] : writing_)
            if (!Write(path, job)) ++failed;
        lock.lock();
        failures_ += failed;
        writing_.clear();
        done_.notify_all();
    }
}

void DiskFiles::WaitForFlushes() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return queued_.empty() && writing_.empty(); });
}

bool DiskFiles::Exists(const std::string& path) const {
    if (Queued(path)) return true;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> DiskFiles::ReadAllText(const std::string& path) const {
    return ReadAtMost(path, std::string().max_size());
}

std::optional<std::string> DiskFiles::ReadAtMost(const std::string& path, size_t maxBytes) const {
    if (std::optional<std::string> mine = Queued(path)) {
        if (mine->size() > maxBytes) mine->resize(maxBytes);
        return mine;
    }
    return ReadFile(path, maxBytes);
}

bool DiskFiles::WriteAllText(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteFd(fd, text);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

bool DiskFiles::Write(const std::string& path, const Job& job) {
    if (!swept_[DirOf(path)]) {
        swept_[DirOf(path)] = true;
        SweepLeftovers(path);
    }
    Folder folder(DirOf(path));
    if (job.merge) folder.Lock();
    const std::string text =
        job.merge ? job.merge(ReadFile(path, std::string().max_size())) : job.text;
    std::string tmp;
    int fd = CreateTemporary(path, fileMode_, tmp);
    if (fd < 0) return false;
    bool ok = WriteFd(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (crashAfterTemp) return false;  // as if the process died here
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    folder.Flush();
    return true;
}

bool DiskFiles::WriteAllTextAtomic(const std::string& path, const std::string& text) {
    if (!background_) return Write(path, Job{text, nullptr, 0});
    return Queue(path, Job{text, nullptr, 0});
}

bool DiskFiles::WriteAllTextMerged(const std::string& path, const Text& text, const Merge& merge) {
    if (!background_) return Write(path, Job{std::string(), merge, 0});
    return Queue(path, Job{text ? text() : std::string(), merge, 0});
}

bool DiskFiles::Queue(const std::string& path, Job job) {
    bool ok = true;
    {
        std::lock_guard lock(mutex_);
        job.serial = ++serial_;
        queued_[path] = std::move(job);
        if (failures_ != failuresReported_) {
            failuresReported_ = failures_;
            ok = false;
        }
        if (!writer_.joinable()) writer_ = std::thread([this] { FlushLoop(); });
    }
    wake_.notify_one();
    return ok;
}

bool DiskFiles::Delete(const std::string& path) {
    {
        // A write still queued would bring the file back; one under way is let finish first.
        std::unique_lock lock(mutex_);
        queued_.erase(path);
        done_.wait(lock, [&] { return writing_.count(path) == 0; });
    }
    return ::unlink(path.c_str()) == 0;
}

bool DiskFiles::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

DiskFiles::Renamed DiskFiles::RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return Renamed::Done;
    if (errno == EEXIST) return Renamed::Taken;
    if (errno != EINVAL && errno != ENOSYS) return Renamed::Failed;
#endif
    // A file system without the kernel's check: look first (only this program writes here).
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return Renamed::Taken;
    return ::rename(from.c_str(), to.c_str()) == 0 ? Renamed::Done : Renamed::Failed;
}

}  // namespace platform
