// The desktop game's look at its asset folder before the window opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/desktop/AssetFolder.hpp"
#include "tests/engine/TempDir.hpp"

namespace {

struct FolderCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    const char* made;  // what the asset path is: "none", "file", "empty", "font", "both"
    bool usable;
    const char* message;  // part of the one message, "" for none
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside FolderCase;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class AssetFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(AssetFolderTest, AWrongFolderIsNamedWithWhatItShouldHold) {
    const FolderCase& c = GetParam();
    TempDir dir;
    const std::string folder = dir.file("assets");
    const std::string made = c.made;
    // A plain file is put at the folder's own path. For the other kinds the folder has to exist
    // before anything is written into it.
    if (made == "file") TempDir::write(folder, "not a folder");
    if (made != "none" && made != "file") std::filesystem::create_directory(folder);
    if (made == "font" || made == "both") TempDir::write(folder + "/arial.ttf", "font");
    if (made == "both") TempDir::write(folder + "/SpaceScreenLandscape.png", "picture");
    const AssetFolderCheck check = checkAssetFolder(folder, "/opt/game/assets");
    EXPECT_EQ(check.usable, c.usable);
    if (*c.message == '\0') {
        EXPECT_TRUE(check.messages.empty());
        return;
    }
    ASSERT_EQ(check.messages.size(), 1u);
    const std::string& m = check.messages[0];
    // The expected part must follow straight after the quoted folder, for example the folder in
    // quotes and then "does not exist".
    EXPECT_NE(m.find("\"" + folder + "\" " + c.message), std::string::npos) << m;
    // A usable folder can still give a message, as FontOnly does; the hint about the build's
    // folder is required only when the game cannot go on.
    if (!c.usable) {
        EXPECT_NE(m.find("as the build makes them in /opt/game/assets"), std::string::npos) << m;
    }
}

// The message for Empty stops inside its bracket on purpose, so the list of absent files may go on
// after arial.ttf.
INSTANTIATE_TEST_SUITE_P(
    Folders, AssetFolderTest,
    ::testing::Values(FolderCase{"Missing", "none", false, "does not exist"},
                      FolderCase{"AFile", "file", false, "is not a folder"},
                      FolderCase{"Empty", "empty", false,
                                 "has none of the game's files (no SpaceScreenLandscape.png, no arial.ttf"},
                      FolderCase{"FontOnly", "font", true, "has no SpaceScreenLandscape.png"},
                      FolderCase{"Complete", "both", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssetFolderCandidates, TheInstalledFolderBesideTheProgramComesFirst) {
    struct Case {
        const char* programFolder;
        const char* fromProgram;
        std::vector<std::string> expected;
    };
    // The expected paths have the ".." worked out: /opt/bw/bin/ with ../share/brackenwade gives
    // /opt/bw/share/brackenwade. From /usr/games/ the same step gives /usr/share/brackenwade,
    // which is also the fixed last candidate, so it is listed once, at its earlier place.
    const Case cases[] = {
        // an install under any prefix, moved or not: its own share folder, then the build's
        {"/opt/bw/bin/",
         "../share/brackenwade",
         {"/opt/bw/share/brackenwade", "/b/assets", "/usr/share/brackenwade"}},
        // the Debian package's /usr/games
        {"/usr/games/", "../share/brackenwade", {"/usr/share/brackenwade", "/b/assets"}},
        // the system does not say where the program is
        {"", "../share/brackenwade", {"/b/assets", "/usr/share/brackenwade"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            assetFolderCandidates(c.programFolder, c.fromProgram, "/b/assets", "/usr/share/brackenwade"),
            c.expected)
            << c.programFolder;
    }
}

TEST(AssetFolderChoice, TheFirstFolderWithTheGamesFilesIsRead) {
    struct Case {
        const char* name;
        const char* beside;  // what each candidate is: "none", "empty" folder, "full"
        const char* build;
        const char* installed;
        const char* chosen;  // "beside", "build", "installed" or "" for none
    };
    // The columns stand in order of preference. An empty folder loses to a full one further on,
    // and is chosen only when no candidate is full.
    const Case cases[] = {
        {"InstalledOverBuild", "full", "full", "full", "beside"},
        {"BuildFolderRun", "none", "full", "full", "build"},
        {"OnlyThePrefix", "none", "none", "full", "installed"},
        {"EmptyInstallLeftBehind", "empty", "full", "none", "build"},
        // nothing usable: the folder that is there is the one its check reports on
        {"BrokenInstallOnly", "empty", "none", "none", "beside"},
        {"NothingAnywhere", "none", "none", "none", ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // Returns the path even when nothing is made there, so the list has three candidates in
        // each case, absent ones included.
        const auto make = [&](const std::string& name, const std::string& what) {
            const std::string folder = dir.file(name);
            if (what != "none") std::filesystem::create_directory(folder);
            if (what == "full") {
                TempDir::write(folder + "/arial.ttf", "font");
                TempDir::write(folder + "/SpaceScreenLandscape.png", "picture");
            }
            return folder;
        };
        const std::vector<std::string> candidates = {make("beside", c.beside), make("build", c.build),
                                                     make("installed", c.installed)};
        const AssetFolderChoice choice = chooseAssetFolder(candidates);
        // The chosen word is also the name the folder was made under, so it turns straight into
        // the expected path.
        EXPECT_EQ(choice.folder, *c.chosen ? dir.file(c.chosen) : std::string()) << c.name;
        // The whole list is reported in its order, even when the first candidate was already good.
        EXPECT_EQ(choice.looked, candidates) << c.name;
    }
}

}  // namespace
