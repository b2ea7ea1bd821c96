// The desktop game's look at its asset folder before the window opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/desktop/AssetFolder.hpp"
#include "tests/engine/TempDir.hpp"

namespace {

// Builds one state of an asset folder in a temporary directory, runs checkAssetFolder on it and
// compares the verdict and the message with the table. Each row names the state, whether the game
// can still start from it, and the words that must follow the quoted folder path. A usable folder
// may still carry a message, as the font without the picture does.
struct FolderCase {
    const char* name;
    const char* made;  // what the asset path is: "none", "file", "empty", "font", "both"
    bool usable;
    const char* message;  // part of the one message, "" for none
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class AssetFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(AssetFolderTest, AWrongFolderIsNamedWithWhatItShouldHold) {
    const FolderCase& c = GetParam();
    TempDir dir;
    const std::string folder = dir.file("assets");
    const std::string made = c.made;
    if (made == "file") TempDir::write(folder, "not a folder");
    // The folder must exist before the writes below put files in it; "empty" stops here.
    if (made != "none" && made != "file") std::filesystem::create_directory(folder);
    if (made == "font" || made == "both") TempDir::write(folder + "/arial.ttf", "font");
    if (made == "both") TempDir::write(folder + "/SpaceScreenLandscape.png", "picture");
    const AssetFolderCheck check = checkAssetFolder(folder, "/opt/game/assets");
    EXPECT_EQ(check.usable, c.usable);
    if (*c.message == '\0') {
        EXPECT_TRUE(check.messages.empty());
        return;
    }
    // A fatal check, because the next line reads element 0.
    ASSERT_EQ(check.messages.size(), 1u);
    const std::string& m = check.messages[0];
    EXPECT_NE(m.find("\"" + folder + "\" " + c.message), std::string::npos) << m;
    if (!c.usable) {
        EXPECT_NE(m.find("as the build makes them in /opt/game/assets"), std::string::npos) << m;
    }
}

// The last argument turns each row's name into the test's suffix, so names must be unique and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(
    Folders, AssetFolderTest,
    ::testing::Values(FolderCase{"Missing", "none", false, "does not exist"},
                      FolderCase{"AFile", "file", false, "is not a folder"},
                      FolderCase{"Empty", "empty", false,
                                 "has none of the game's files (no SpaceScreenLandscape.png, no arial.ttf"},
                      FolderCase{"FontOnly", "font", true, "has no SpaceScreenLandscape.png"},
                      FolderCase{"Complete", "both", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
