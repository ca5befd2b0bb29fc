// DiskFilesTest.cpp: the disk file store: whole replacement, interrupted writes, failures, the
// store's thread, merged writes and the temporary files of other writers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/posix/DiskFiles.h"

using platform::DiskFiles;

namespace {

class DiskFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/nm-files-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // What the disk holds, read past the store.
    static std::string OnDisk(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
};

// The lock another copy of the store holds while it writes into the folder.
class FolderLock {
  public:
    explicit FolderLock(const std::string& dir) : fd_(open(dir.c_str(), O_RDONLY | O_DIRECTORY)) {
        flock(fd_, LOCK_EX);
    }
    ~FolderLock() { close(fd_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_;
};

TEST_F(DiskFilesTest, AtomicWriteReplacesTheFileWhole) {
    DiskFiles f(dir);
    std::string path = engine::IFiles::Join(dir, "a.json");
    EXPECT_FALSE(f.Exists(path));
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "first"));
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "second, longer"));
    EXPECT_EQ(f.ReadAllText(path).value(), "second, longer");
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.json"});
}

TEST_F(DiskFilesTest, AWriteInterruptedAfterTheTemporaryFileKeepsTheOldContent) {
    DiskFiles f(dir);
    std::string path = engine::IFiles::Join(dir, "a.json");
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "old record"));
    f.crashAfterTemp = true;
    EXPECT_FALSE(f.WriteAllTextAtomic(path, "new record"));
    EXPECT_EQ(f.ReadAllText(path).value(), "old record");
}

// The game saves from its frame: the call returns at once, and the store's thread writes,
// flushes, renames and flushes the folder in that order. Until the rename the file on the disk is
// the old one, whole, while the program reads back the text it last asked for.
TEST_F(DiskFilesTest, InTheBackgroundTheFileIsReplacedOnlyByTheStoresThreadAndReadsGiveTheNewText) {
    const std::string path = engine::IFiles::Join(dir, "a.json");
    const std::string other = engine::IFiles::Join(dir, "b.json");
    {
        DiskFiles f(dir);
        ASSERT_TRUE(f.WriteAllTextAtomic(path, "old"));
        f.FlushInBackground(true);
        {
            // Another copy of the store is writing into the folder: this one's thread waits.
            FolderLock held(dir);
            for (int i = 0; i < 50; ++i) {
                const std::string text = "record " + std::to_string(i);
                ASSERT_TRUE(f.WriteAllTextAtomic(path, text));
                ASSERT_EQ(f.ReadAllText(path).value(), text);
            }
            ASSERT_TRUE(f.WriteAllTextAtomic(other, "other"));
            EXPECT_TRUE(f.Exists(other));
            EXPECT_EQ(f.ReadAtMost(path, 3).value(), "rec");
            EXPECT_EQ(OnDisk(path), "old");
            EXPECT_FALSE(std::filesystem::exists(other));
        }
        f.WaitForFlushes();
        EXPECT_EQ(OnDisk(path), "record 49");
        EXPECT_EQ(OnDisk(other), "other");
        ASSERT_TRUE(f.WriteAllTextAtomic(path, "last"));
    }  // gone with a write perhaps still queued: it is made before the store goes
    EXPECT_EQ(OnDisk(path), "last");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.json", "b.json"}));
}

TEST_F(DiskFilesTest, ADeletedFileStaysGoneThoughAWriteOfItWasQueued) {
    const std::string path = engine::IFiles::Join(dir, "a.json");
    DiskFiles f(dir);
    f.FlushInBackground(true);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(f.WriteAllTextAtomic(path, "record " + std::to_string(i)));
        EXPECT_TRUE(f.Exists(path));
        f.Delete(path);
        EXPECT_FALSE(f.Exists(path));
        f.WaitForFlushes();
        EXPECT_FALSE(std::filesystem::exists(path)) << i;
    }
}

TEST_F(DiskFilesTest, AWriteThatFailsOnTheStoresThreadIsReportedByTheNextCall) {
    const std::string path = engine::IFiles::Join(dir, "a.json");
    DiskFiles f(dir);
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "old record"));
    f.FlushInBackground(true);
    f.crashAfterTemp = true;
    EXPECT_TRUE(f.WriteAllTextAtomic(path, "never"));
    f.WaitForFlushes();
    f.crashAfterTemp = false;
    EXPECT_EQ(f.ReadAllText(path).value(), "old record");
    EXPECT_FALSE(f.WriteAllTextAtomic(path, "again"));  // says the last one failed
    f.WaitForFlushes();
    EXPECT_TRUE(f.WriteAllTextAtomic(path, "and again"));
    f.WaitForFlushes();
    EXPECT_EQ(OnDisk(path), "and again");
}

// A merged write reads what is stored under the folder's lock, so two stores that only share the
// folder (two processes) each see the other's last write.
TEST_F(DiskFilesTest, AMergedWriteSeesWhatIsStoredAtTheMomentItWrites) {
    const std::string path = engine::IFiles::Join(dir, "a.json");
    DiskFiles a(dir), b(dir);
    a.FlushInBackground(true);
    auto append = [](std::string part) {
        return
            [part](const std::optional<std::string>& stored) { return stored.value_or("") + part; };
    };
    {
        FolderLock held(dir);
        ASSERT_TRUE(a.WriteAllTextMerged(
            path, [] { return "mine"; }, append("a")));
        EXPECT_EQ(a.ReadAllText(path).value(), "mine");
    }
    a.WaitForFlushes();
    ASSERT_TRUE(b.WriteAllTextMerged(path, nullptr, append("b")));
    ASSERT_TRUE(a.WriteAllTextMerged(
        path, [] { return "mine"; }, append("a")));
    a.WaitForFlushes();
    EXPECT_EQ(OnDisk(path), "aba");
}

// Only a writer that died long ago leaves its temporary file for others to remove; the files of
// live writers and fresh ones are never touched, and neither is anything at the name that
// earlier versions used (a link there is not followed).
TEST_F(DiskFilesTest, OnlyOldLeftoversOfDeadWritersAreRemovedAndNoLinkIsFollowed) {
    const std::string path = engine::IFiles::Join(dir, "a.json");
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    waitpid(dead, nullptr, 0);
    const std::string victim = engine::IFiles::Join(dir, "victim.txt");
    std::ofstream(victim) << "precious";
    std::filesystem::create_symlink(victim, path + ".tmp");
    struct Leftover {
        pid_t pid;
        bool old, removed;
    } cases[] = {{dead, true, true}, {dead, false, false}, {getppid(), true, false}};
    std::vector<std::string> names;
    for (const Leftover& c : cases) {
        names.push_back(path + ".tmp." + std::to_string(c.pid) + ".x" +
                        std::to_string(names.size()));
        std::ofstream(names.back()) << "half";
        if (c.old) {
            const timespec times[2] = {{1, 0}, {1, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, names.back().c_str(), times, 0), 0);
        }
    }
    DiskFiles f(dir);
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "record"));
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(names[i]), !cases[i].removed) << names[i];
    EXPECT_TRUE(std::filesystem::is_symlink(path + ".tmp"));
    EXPECT_EQ(OnDisk(victim), "precious");
    EXPECT_EQ(OnDisk(path), "record");
}

TEST_F(DiskFilesTest, MissingFilesAndBadFoldersFailCleanly) {
    DiskFiles f(dir);
    EXPECT_FALSE(f.ReadAllText(engine::IFiles::Join(dir, "none")).has_value());
    // The parent folders do not exist and a write does not create them; it returns false.
    EXPECT_FALSE(f.WriteAllTextAtomic(engine::IFiles::Join(dir, "no/such/dir/x"), "x"));
    EXPECT_FALSE(f.Delete(engine::IFiles::Join(dir, "none")));
    std::string p = engine::IFiles::Join(dir, "r");
    ASSERT_TRUE(f.WriteAllText(p, "1"));
    ASSERT_TRUE(f.Rename(p, p + ".corrupt"));
    EXPECT_TRUE(f.Exists(p + ".corrupt"));
}

TEST_F(DiskFilesTest, ReadingAtMostStopsAtTheLimit) {
    DiskFiles f(dir);
    const std::string path = engine::IFiles::Join(dir, "big");
    ASSERT_TRUE(f.WriteAllText(path, std::string(100000, 'x')));
    // The limits lie below, at and above the 100000 bytes of the file. The pair 8192 and 8193
    // checks both sides of a likely block edge, and 1 << 20 (1048576) must give the whole file
    // without padding.
    struct Case {
        size_t limit, got;
    } cases[] = {{0, 0}, {10, 10}, {8192, 8192}, {8193, 8193}, {100000, 100000}, {1 << 20, 100000}};
    for (const Case& c : cases)
        EXPECT_EQ(f.ReadAtMost(path, c.limit).value().size(), c.got) << c.limit;
    // A missing file gives no value at all, unlike limit 0 on an existing file, which gives an
    // empty string.
    EXPECT_FALSE(f.ReadAtMost(engine::IFiles::Join(dir, "none"), 10).has_value());
}

TEST_F(DiskFilesTest, AFolderAtTheTemporaryNameDoesNotStopSaving) {
    DiskFiles f(dir);
    const std::string path = engine::IFiles::Join(dir, "a.json");
    // A folder with something in it can be neither unlinked nor replaced by renaming a file over
    // it, so the write has to get by without this name.
    std::filesystem::create_directories(path + ".tmp/kept");
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "first"));
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "second"));
    EXPECT_EQ(f.ReadAllText(path).value(), "second");
    EXPECT_TRUE(std::filesystem::is_directory(path + ".tmp/kept"));
    // Nothing else is left behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    // The two are a.json and the a.json.tmp folder; the iterator does not descend, so "kept" is
    // not counted. Any other temporary name the writes used must be gone.
    EXPECT_EQ(entries, 2);
}

TEST_F(DiskFilesTest, RenamingWithoutReplacingRefusesAnyTakenName) {
    DiskFiles f(dir);
    const std::string from = engine::IFiles::Join(dir, "from");
    const std::string to = engine::IFiles::Join(dir, "to");
    ASSERT_TRUE(f.WriteAllText(from, "x"));
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a file", [&] { f.WriteAllText(to, "y"); }},
        {"a folder", [&] { std::filesystem::create_directory(to); }},
        {"a dangling link", [&] { std::filesystem::create_symlink(dir + "/none", to); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(f.RenameNoReplace(from, to), DiskFiles::Renamed::Taken);
        EXPECT_EQ(f.ReadAllText(from).value(), "x");
        std::filesystem::remove(to);
    }
    EXPECT_EQ(f.RenameNoReplace(from, to), DiskFiles::Renamed::Done);
    // A name that is free but cannot be reached fails, and says so apart from a taken one.
    EXPECT_EQ(f.RenameNoReplace(to, dir + "/none/x"), DiskFiles::Renamed::Failed);
    EXPECT_EQ(f.ReadAllText(to).value(), "x");
    EXPECT_FALSE(f.Exists(from));
}

}  // namespace
