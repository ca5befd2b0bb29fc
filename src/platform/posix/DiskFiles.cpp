// DiskFiles.cpp: whole-file reads and writes with POSIX calls; the atomic write goes through a
// temporary file that is renamed over the target and flushed to the disk, before the rename or,
// for the game, on a thread of its own after it.
#include "platform/posix/DiskFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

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

void FlushPath(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

DiskFiles::~DiskFiles() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (flusher_.joinable()) flusher_.join();
}

void DiskFiles::Queue(std::string path) {
    {
        std::lock_guard lock(mutex_);
        if (std::find(pending_.begin(), pending_.end(), path) == pending_.end())
            pending_.push_back(std::move(path));
        if (!flusher_.joinable()) flusher_ = std::thread([this] { FlushLoop(); });
    }
    wake_.notify_one();
}

void DiskFiles::FlushLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;  // stopping, with nothing left to flush
        std::vector<std::string> paths;
        paths.swap(pending_);
        flushing_ = true;
        lock.unlock();
        for (const std::string& path : paths) {
            FlushPath(path, O_RDONLY);
            FlushPath(DirOf(path), O_RDONLY | O_DIRECTORY);
        }
        lock.lock();
        flushing_ = false;
        done_.notify_all();
    }
}

void DiskFiles::WaitForFlushes() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_.empty() && !flushing_; });
}

bool DiskFiles::Exists(const std::string& path) const {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> DiskFiles::ReadAllText(const std::string& path) const {
    return ReadAtMost(path, std::string().max_size());
}

std::optional<std::string> DiskFiles::ReadAtMost(const std::string& path, size_t maxBytes) const {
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

bool DiskFiles::WriteAllText(const std::string& path, const std::string& text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteFd(fd, text);
    ok = (::close(fd) == 0) && ok;
    return ok;
}

namespace {
// Creates the temporary file for a write of `path` and returns its descriptor (or -1), with its
// name in tmp. The file is always a new one: a stale temporary is removed first (a link goes, not
// what it points to), and the name is taken exclusively, so nothing a link names is written.
int CreateTemporary(const std::string& path, std::string& tmp) {
    tmp = path + ".tmp";
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM)
        return -1;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    // Something that cannot be removed holds the name (a folder): write under a fresh name
    // beside it, so it cannot stop saving for good.
    tmp = path + ".tmp.XXXXXX";
    fd = ::mkstemp(tmp.data());
    if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    return fd;
}
}  // namespace

bool DiskFiles::WriteAllTextAtomic(const std::string& path, const std::string& text) {
    std::string tmp;
    int fd = CreateTemporary(path, tmp);
    if (fd < 0) return false;
    bool ok = WriteFd(fd, text) && (background_ || ::fsync(fd) == 0);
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
    if (background_)
        Queue(path);
    else
        FlushPath(DirOf(path), O_RDONLY | O_DIRECTORY);
    return true;
}

bool DiskFiles::Delete(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool DiskFiles::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DiskFiles::RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the kernel's check: look first (only this program writes here).
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0 || errno != ENOENT) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace platform
