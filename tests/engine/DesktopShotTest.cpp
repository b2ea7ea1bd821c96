// Starts the desktop program in a real window (under Xvfb) and checks the frame it saves.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-shot-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Runs the program with these arguments; returns its exit status (-1 when it did not exit).
int run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The shot at `path` as RGBA, or null.
SDL_Surface* loadShot(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    return rgba;
}

std::size_t colourCount(const SDL_Surface* rgba) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < rgba->h; y += 3) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; x += 3) {
            const std::uint8_t* p = row + x * 4;
            colours.insert((std::uint32_t{p[0]} << 16) | (p[1] << 8) | p[2]);
        }
    }
    return colours.size();
}

TEST(DesktopShot, SavesANonBlankFrameOfTheWindowSizeAndQuits) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string shot = folder.path() + "/out.png";
    const std::string data = folder.path() + "/data";
    ASSERT_EQ(run({BW_DESKTOP_PROGRAM, "--data-dir", data, "--shot", shot, "--after", "2"}), 0);

    // quitting flushed the settings into the data folder
    EXPECT_TRUE(std::filesystem::exists(data + "/settings.sqlite"));

    SDL_Surface* rgba = loadShot(shot);
    ASSERT_NE(rgba, nullptr) << IMG_GetError();
    // the 5:3 screen the game is drawn for; the virtual display (1280 x 1024) has room for it
    EXPECT_EQ(rgba->w, 1280);
    EXPECT_EQ(rgba->h, 768);
    EXPECT_GT(colourCount(rgba), 16u) << "the frame looks blank";
    SDL_FreeSurface(rgba);
}

TEST(DesktopShot, WindowOptionSetsTheSizeAsked) {
    TempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string shot = folder.path() + "/small.png";
    ASSERT_EQ(run({BW_DESKTOP_PROGRAM, "--data-dir", folder.path() + "/data", "--window", "1000x600",
                   "--shot", shot, "--after", "0.5"}),
              0);
    SDL_Surface* rgba = loadShot(shot);
    ASSERT_NE(rgba, nullptr) << IMG_GetError();
    EXPECT_EQ(rgba->w, 1000);
    EXPECT_EQ(rgba->h, 600);
    SDL_FreeSurface(rgba);
}

TEST(DesktopShot, RefusesAnUnknownOptionWithoutStarting) {
    EXPECT_EQ(run({BW_DESKTOP_PROGRAM, "--no-such-option"}), 2);
    EXPECT_EQ(run({BW_DESKTOP_PROGRAM, "--shot", "x.png", "--after", "soon"}), 2);
    // sizes past what a display shows are refused as any other bad size
    for (const char* size : {"wide", "1280x0", "8193x768", "1280x8193", "16384x16384"})
        EXPECT_EQ(run({BW_DESKTOP_PROGRAM, "--window", size}), 2) << size;
}

}  // namespace
