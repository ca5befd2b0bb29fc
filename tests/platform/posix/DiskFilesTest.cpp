// DiskFilesTest.cpp: the disk file store: whole replacement, interrupted writes, failures.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "platform/posix/DiskFiles.h"

using platform::DiskFiles;

namespace {

// Each test gets a fresh folder under /tmp, opens a DiskFiles on it, and then checks what is
// really on the disk through the store or std::filesystem. An atomic write passes through a second
// name, the path plus ".tmp", so several tests look at that name after success, after an
// interruption, or when a link or folder already holds it. The store's crashAfterTemp flag stands
// in for a process dying between the two stages. The folder and all in it go at the end of each
// test.
class DiskFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the template must be a writable array, not a
        // string literal. It returns a pointer into that array, so the name is copied into the
        // std::string before the array goes away.
        char tmpl[] = "/tmp/nm-files-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(DiskFilesTest, AtomicWriteReplacesTheFileWhole) {
    DiskFiles f(dir);
    std::string path = engine::IFiles::Join(dir, "a.json");
    EXPECT_FALSE(f.Exists(path));
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "first"));
    // The second write meets an existing file. The exact comparison would catch old text left in
    // place or appended to, and the ".tmp" name must be free again afterwards.
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "second, longer"));
    EXPECT_EQ(f.ReadAllText(path).value(), "second, longer");
    EXPECT_FALSE(f.Exists(path + ".tmp"));
}

TEST_F(DiskFilesTest, AWriteInterruptedAfterTheTemporaryFileKeepsTheOldContent) {
    DiskFiles f(dir);
    std::string path = engine::IFiles::Join(dir, "a.json");
    ASSERT_TRUE(f.WriteAllTextAtomic(path, "old record"));
    f.crashAfterTemp = true;
    EXPECT_FALSE(f.WriteAllTextAtomic(path, "new record"));
    EXPECT_EQ(f.ReadAllText(path).value(), "old record");
}

// With the flush to the disk moved off the caller's thread, what a process sees is the same: the
// write has replaced the file whole when the call returns, an interrupted one keeps the old text,
// and the store waits for its queued flushes before it goes.
TEST_F(DiskFilesTest, FlushingInTheBackgroundStillReplacesTheFileWholeWhenTheCallReturns) {
    std::string path = engine::IFiles::Join(dir, "a.json");
    std::string other = engine::IFiles::Join(dir, "b.json");
    {
        DiskFiles f(dir);
        f.FlushInBackground(true);
        // Reading straight after each write, with no wait, shows that the new text does not depend
        // on its flush being finished. Rewriting one path lets several flushes for it pile up.
        for (int i = 0; i < 50; ++i) {
            const std::string text = "record " + std::to_string(i);
            ASSERT_TRUE(f.WriteAllTextAtomic(path, text));
            ASSERT_EQ(f.ReadAllText(path).value(), text);
        }
        ASSERT_TRUE(f.WriteAllTextAtomic(other, "other"));
        // Draining the queue here means the interrupted write below starts with no earlier flush
        // outstanding. The loop ends at i = 49, hence the "record 49" expected after it.
        f.WaitForFlushes();
        f.crashAfterTemp = true;
        EXPECT_FALSE(f.WriteAllTextAtomic(path, "never"));
        EXPECT_EQ(f.ReadAllText(path).value(), "record 49");
        f.crashAfterTemp = false;
        ASSERT_TRUE(f.WriteAllTextAtomic(path, "last"));
    }  // gone with a flush perhaps still queued
    // A second store shares only the folder with the first, so these texts come from the disk and
    // not from anything the first one remembered.
    DiskFiles reread(dir);
    EXPECT_EQ(reread.ReadAllText(path).value(), "last");
    EXPECT_EQ(reread.ReadAllText(other).value(), "other");
    EXPECT_FALSE(reread.Exists(path + ".tmp"));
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

TEST_F(DiskFilesTest, AStaleTemporaryLinkIsReplacedNotFollowed) {
    DiskFiles f(dir);
    const std::string path = engine::IFiles::Join(dir, "a.json");
    const std::string victim = engine::IFiles::Join(dir, "victim.txt");
    const std::string nowhere = engine::IFiles::Join(dir, "nowhere.txt");
    ASSERT_TRUE(f.WriteAllText(victim, "precious"));
    struct Case {
        std::string target;
    } cases[] = {{victim}, {nowhere}};  // a link to a file, and one to nothing yet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The link has to be planted in each round, because the write before it used up the ".tmp"
        // name; create_symlink throws if the name is taken.
        std::filesystem::create_symlink(c.target, path + ".tmp");
        ASSERT_TRUE(f.WriteAllTextAtomic(path, "record"));
        EXPECT_EQ(f.ReadAllText(path).value(), "record");
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        // symlink_status looks at the link itself. A plain exists(path) follows links and would
        // report a dangling one as absent, hiding a leftover.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path + ".tmp")));
    }
    // Writing through the links would have put "record" into the victim, or created the file that
    // did not exist.
    EXPECT_EQ(f.ReadAllText(victim).value(), "precious");
    EXPECT_FALSE(std::filesystem::exists(nowhere));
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
        // The dangling link is the subtle case: a check that follows links finds nothing there,
        // yet the name is taken.
        EXPECT_FALSE(f.RenameNoReplace(from, to));
        EXPECT_EQ(f.ReadAllText(from).value(), "x");
        // This removes a file, an empty folder or the link itself, which frees the name for the
        // next case and, after the last, for the rename that must succeed.
        std::filesystem::remove(to);
    }
    EXPECT_TRUE(f.RenameNoReplace(from, to));
    EXPECT_EQ(f.ReadAllText(to).value(), "x");
    EXPECT_FALSE(f.Exists(from));
}

}  // namespace
