/*
 * Checks an asset source against real files: picture sizes read from PNG headers, text measured
 * with a font, whole-file text reads and joined paths. The picture cases write hand-built bytes
 * into a temporary folder and then ask for the size by file name. Whatever cannot be read comes
 * back as a zero size or an empty text, so two tests also capture stderr to tell a silent miss
 * from a reported one. Capturing has to start before the reads, and fetching the captured text
 * ends it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "TempDir.hpp"
#include "engine/services/HeadlessAssets.hpp"

namespace {

// The text test needs this font installed here. Without it the measured width is 0 and the
// ASSERT_GT in that test stops it early.
const std::string kFontFolder = "/usr/share/fonts/truetype/liberation2";
const std::string kFont = "LiberationSans-Regular.ttf";

// Big-endian, as PNG stores its numbers: 0x00012345 becomes the bytes 00 01 23 45. The braces
// build the string from four chars, so zero bytes are kept instead of ending it.
std::string be32(unsigned long v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The first bytes of a PNG: signature, then a chunk of the given length and type holding the
// width and height (the reader does not check CRCs).
std::string pngHead(unsigned long width, unsigned long height, const char* chunk = "IHDR",
                    unsigned long length = 13) {
    // The explicit lengths 8 and 5 matter: built from a bare literal, the second string would stop
    // at its first zero byte. Width lands at offset 16 and height at offset 20, so both numbers
    // are complete after 24 bytes. The closing be32(0) merely fills the place of the CRC.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(length) + chunk + be32(width) + be32(height) +
           std::string("\x08\x06\0\0\0", 5) + be32(0);
}

struct PngCase {
    const char* name;
    std::string bytes;
    // Expected result; {0, 0} stands for a file that must be refused.
    engine::Size size;
};

// Keeps the binary file contents out of the test output.
void PrintTo(const PngCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureSizeTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(PictureSizeTest, ComesFromTheHeader) {
    TempDir dir;
    TempDir::write(dir.file("picture.png"), GetParam().bytes);
    engine::HeadlessAssets assets(dir.path());
    engine::Size size = assets.pictureSize("picture.png");
    EXPECT_EQ(size.width, GetParam().size.width);
    EXPECT_EQ(size.height, GetParam().size.height);
}

// A whole 1 x 1 picture, as an image editor writes it.
const std::string kOnePixel(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\nIDATx\x9c"
    "c\0\x01\0\0\x05\0\x01\r\n-\xb4\0\0\0\0IEND\xae"
    "B`\x82",
    67);

// HeaderOnly and CutShort mark the border: 8 signature bytes, 4 of length, 4 of type and 4 each
// for width and height make 24, so 23 bytes lack the last byte of the height. The Jpeg case is 24
// bytes long as well, so its length alone cannot get it refused. ZeroWidth loses its height of 5
// too: a size is valid as a whole or not at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, PictureSizeTest,
    ::testing::Values(PngCase{"OnePixel", kOnePixel, {1, 1}},
                      PngCase{"Wide", pngHead(1024, 768), {1024, 768}},
                      // every byte of both numbers counts, most significant first
                      PngCase{"AllBytes", pngHead(0x00012345, 0x00000102), {74565, 258}},
                      PngCase{"HeaderOnly", pngHead(300, 17).substr(0, 24), {300, 17}},
                      PngCase{"CutShort", pngHead(300, 17).substr(0, 23), {0, 0}},
                      PngCase{"BadSignature", "\x89PNX" + pngHead(5, 5).substr(4), {0, 0}},
                      PngCase{"NotIhdrFirst", pngHead(5, 5, "IDAT"), {0, 0}},
                      PngCase{"WrongIhdrLength", pngHead(5, 5, "IHDR", 12), {0, 0}},
                      PngCase{"ZeroWidth", pngHead(0, 5), {0, 0}},
                      PngCase{"Jpeg",
                              std::string("\xff\xd8\xff\xe0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0xxxx", 24),
                              {0, 0}},
                      PngCase{"Empty", "", {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessAssetsTest, AMissingPictureIsZeroSizedAndSilent) {
    TempDir dir;
    engine::HeadlessAssets assets(dir.path());
    ::testing::internal::CaptureStderr();
    engine::Size size = assets.pictureSize("fish_1.png");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(size, engine::Size(0, 0));
}

// Sizes are remembered by file name, so asking for b.png in between must not push out the entry of
// a.png.
TEST(HeadlessAssetsTest, PictureSizesAreReadOncePerFile) {
    TempDir dir;
    TempDir::write(dir.file("a.png"), pngHead(10, 20));
    TempDir::write(dir.file("b.png"), pngHead(30, 40));
    engine::HeadlessAssets assets(dir.path());
    EXPECT_EQ(assets.pictureSize("a.png"), engine::Size(10, 20));
    EXPECT_EQ(assets.pictureSize("b.png"), engine::Size(30, 40));
    // The file now says 99 x 99; getting 10 x 20 again shows the answer did not come from the
    // disk.
    TempDir::write(dir.file("a.png"), pngHead(99, 99));
    EXPECT_EQ(assets.pictureSize("a.png"), engine::Size(10, 20));
}

TEST(HeadlessAssetsTest, PathJoinsFolderAndFile) {
    engine::HeadlessAssets assets("build/assets");
    EXPECT_EQ(assets.path("Button Tap.wav"), "build/assets/Button Tap.wav");
}

TEST(HeadlessAssetsTest, TextGrowsWithItsLengthAndPointSize) {
    engine::HeadlessAssets assets(kFontFolder);
    engine::Size small = assets.textSize(kFont, 30, "0/50");
    engine::Size large = assets.textSize(kFont, 60, "0/50");
    engine::Size longer = assets.textSize(kFont, 30, "0/500");
    ASSERT_GT(small.width, 0.f);
    // a font's line is a little taller than its point size
    EXPECT_GE(small.height, 30.f);
    EXPECT_LE(small.height, 40.f);
    // fonts are kept per size: twice the points, twice the size (within rounding)
    EXPECT_NEAR(large.width, 2 * small.width, 3.f);
    EXPECT_NEAR(large.height, 2 * small.height, 3.f);
    // digits of this font all have the same advance
    engine::Size digit = assets.textSize(kFont, 30, "0");
    // The two strings differ by one trailing digit, so the difference in width is one digit's
    // advance.
    EXPECT_NEAR(longer.width - small.width, digit.width, 1.f);
    // Measuring at 60 points in between must not disturb what is kept for 30.
    EXPECT_EQ(assets.textSize(kFont, 30, "0/50"), small);
}

// Covers both ways to fail: no file at all, and a file that exists but does not parse as a font.
TEST(HeadlessAssetsTest, AMissingFontMeasuresNothing) {
    TempDir dir;
    engine::HeadlessAssets assets(dir.path());
    EXPECT_EQ(assets.textSize("arial.ttf", 30, "Score"), engine::Size(0, 0));
    TempDir::write(dir.file("broken.ttf"), "not a font");
    EXPECT_EQ(assets.textSize("broken.ttf", 30, "Score"), engine::Size(0, 0));
}

TEST(HeadlessAssetsTest, ReadTextReturnsTheWholeFileOrNothing) {
    TempDir dir;
    // The length of 36 keeps the zero byte after the first line; a reader that treats the content
    // as a C string would return just 8 characters.
    const std::string content("<plist>\n\0binary tail without newline", 36);
    TempDir::write(dir.file("rain.plist"), content);
    engine::HeadlessAssets assets(dir.path());
    EXPECT_EQ(assets.readText("rain.plist"), content);
    EXPECT_EQ(assets.readText("missing.plist"), "");
}

// A folder, or a file that cannot be opened, where an asset should be: every reader gives what
// a missing file gives, and says once which path it left out.
TEST(HeadlessAssetsTest, AnUnreadableAssetReadsAsMissingAndIsReportedOnce) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("white_star.plist"));
    std::filesystem::create_directory(dir.file("fish_1.png"));
    std::filesystem::create_directory(dir.file("arial.ttf"));
    TempDir::write(dir.file("locked.plist"), "<plist><dict/></plist>");
    chmod(dir.file("locked.plist").c_str(), 0);
    // Mode 0 does not stop root, so the checks on the locked file apply only where access()
    // confirms that it is unreadable.
    const bool rootReadsAnyway = access(dir.file("locked.plist").c_str(), R_OK) == 0;
    engine::HeadlessAssets assets(dir.path());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(assets.readText("white_star.plist"), "");
    EXPECT_EQ(assets.readText("white_star.plist"), "");
    EXPECT_EQ(assets.pictureSize("fish_1.png"), engine::Size(0, 0));
    EXPECT_EQ(assets.textSize("arial.ttf", 30, "Score"), engine::Size(0, 0));
    const std::string locked = assets.readText("locked.plist");
    const std::string said = ::testing::internal::GetCapturedStderr();
    for (const char* name : {"white_star.plist", "fish_1.png", "arial.ttf"}) {
        const std::string line = dir.file(name) + " is a folder, not a file";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        // The first and the last occurrence coincide only if the line was printed once, although
        // white_star.plist was read twice.
        EXPECT_EQ(said.find(line), said.rfind(line)) << "reported more than once: " << said;
    }
    if (!rootReadsAnyway) {
        EXPECT_EQ(locked, "");
        EXPECT_NE(said.find(dir.file("locked.plist") + " cannot be opened"), std::string::npos) << said;
    }
}

}  // namespace
