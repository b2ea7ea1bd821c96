// The browser's asset folder fills in stages while the game runs: the index gives the size of a
// picture still on its way and tells it from a picture that is not in the build at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backends/web/WebAssets.hpp"

#ifndef BW_ASSET_DIR
#define BW_ASSET_DIR "assets"
#endif

namespace fs = std::filesystem;

namespace {

class WebAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bw-web-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root / "assets";
        fs::create_directory(folder);
    }
    void TearDown() override { fs::remove_all(root); }

    void writeIndex(const std::string& text) { std::ofstream(root / "index.txt") << text; }
    // a real picture of the game's, under another name: 16 x 16 pixels
    void arrive(const std::string& name) {
        fs::copy_file(fs::path(BW_ASSET_DIR) / "bubble.png", folder / name);
    }

    fs::path root, folder;
};

TEST_F(WebAssetsTest, TheIndexReadsEveryGoodLineAndSkipsTheRest) {
    writeIndex(
        "main_bg.png 1280 768\n"
        "Button Tap.png 30 40\n"  // a name with a space: the numbers are the last two words
        "broken.png\n"
        "negative.png -3 4\n"
        "zero.png 0 10\n"
        "one-number.png 12\n"
        " 7 8\n"
        "\n"
        "last.png 5 6");  // no line end
    engine::WebAssets assets(folder.string(), (root / "index.txt").string());
    struct Case {
        const char* file;
        bool pending;
        float width, height;
    } cases[] = {
        {"main_bg.png", true, 1280.f, 768.f}, {"Button Tap.png", true, 30.f, 40.f},
        {"last.png", true, 5.f, 6.f},         {"broken.png", false, 0.f, 0.f},
        {"negative.png", false, 0.f, 0.f},    {"zero.png", false, 0.f, 0.f},
        {"one-number.png", false, 0.f, 0.f},  {"7", false, 0.f, 0.f},
        {"absent.png", false, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(assets.pending(c.file), c.pending) << c.file;
        const engine::Size size = assets.pictureSize(c.file);
        EXPECT_EQ(size.width, c.width) << c.file;
        EXPECT_EQ(size.height, c.height) << c.file;
    }
}

TEST_F(WebAssetsTest, APictureThatArrivesIsReadFromItsFile) {
    writeIndex("later.png 300 200\n");
    engine::WebAssets assets(folder.string(), (root / "index.txt").string());
    EXPECT_TRUE(assets.pending("later.png"));
    EXPECT_EQ(assets.pictureSize("later.png").width, 300.f);
    // not in the index: missing, not pending, and remembered as missing until more files come
    EXPECT_FALSE(assets.pending("unlisted.png"));
    EXPECT_EQ(assets.pictureSize("unlisted.png").width, 0.f);
    arrive("later.png");
    arrive("unlisted.png");
    EXPECT_FALSE(assets.pending("later.png"));
    EXPECT_EQ(assets.pictureSize("later.png").width, 16.f) << "the file's own header, once it is there";
    EXPECT_EQ(assets.pictureSize("unlisted.png").width, 0.f) << "cached until the page says files came";
    assets.filesArrived();
    EXPECT_EQ(assets.pictureSize("unlisted.png").width, 16.f);
    EXPECT_EQ(assets.pictureSize("unlisted.png").height, 16.f);
}

TEST_F(WebAssetsTest, NoIndexMeansEveryPictureIsThereAlready) {
    for (const std::string& index : {std::string(), (root / "no-such-index.txt").string()}) {
        engine::WebAssets assets(folder.string(), index);
        EXPECT_FALSE(assets.pending("main_bg.png")) << index;
        EXPECT_EQ(assets.pictureSize("main_bg.png").width, 0.f) << index;
    }
}

}  // namespace
