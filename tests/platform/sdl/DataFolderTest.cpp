// DataFolderTest.cpp: the data folder is always absolute and made when missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sdl/DataFolder.h"

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("nm_data_" + std::to_string(getpid()));
        fs::create_directories(root);
        previous = fs::current_path();
        fs::current_path(root);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(root);
    }
    fs::path root, previous;
};

TEST_F(DataFolderTest, RelativeFolderIsMadeAbsoluteAndCreated) {
    std::string error;
    std::string dir = platform::ResolveDataFolder("save/slot/", error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(fs::path(dir).is_absolute());
    EXPECT_EQ(dir, (root / "save" / "slot").string());  // no trailing slash
    EXPECT_TRUE(fs::is_directory(dir));
    // Asking again for an existing folder is fine.
    EXPECT_EQ(platform::ResolveDataFolder(dir, error), dir);
}

TEST_F(DataFolderTest, FolderUnderAFileIsRefusedWithAReason) {
    std::ofstream(root / "plain").put('x');
    std::string error;
    EXPECT_EQ(platform::ResolveDataFolder("plain/sub", error), "");
    EXPECT_NE(error, "");
    EXPECT_EQ(platform::ResolveDataFolder("plain", error), "");  // a file, not a folder
    EXPECT_NE(error, "");
}

TEST_F(DataFolderTest, DefaultIsTheAbsolutePreferenceFolder) {
    // Point the per-user data home into the sandbox so the test leaves nothing behind.
    std::string home = (root / "xdg").string();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    std::string error;
    std::string dir = platform::ResolveDataFolder("", error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(fs::path(dir).is_absolute());
    EXPECT_EQ(dir.rfind(home, 0), 0u) << dir;
    EXPECT_TRUE(fs::is_directory(dir));
}

TEST_F(DataFolderTest, DefaultNamesTheGameOnceAndKeepsARecordFromTheDoubledFolder) {
    std::string home = (root / "xdg").string();
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    // A record where earlier versions kept it.
    fs::create_directories(root / "xdg" / "numbermatch" / "numbermatch");
    std::ofstream(root / "xdg" / "numbermatch" / "numbermatch" / "userdata.json") << "{\"a\":1}";
    std::string error;
    std::string dir = platform::ResolveDataFolder("", error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(fs::path(dir), fs::path(home) / "numbermatch");
    std::ifstream in(fs::path(dir) / "userdata.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "{\"a\":1}");
    // A record already in the folder used now is never replaced.
    std::ofstream(root / "xdg" / "numbermatch" / "numbermatch" / "userdata.json") << "{}";
    platform::ResolveDataFolder("", error);
    std::ifstream again(fs::path(dir) / "userdata.json");
    std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "{\"a\":1}");
}

}  // namespace
