// The PNG header reader: a picture's size comes from a well-formed first chunk only, and the
// asset source reports the same size (or none) for the same bytes in a file.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/services/HeadlessAssets.hpp"
#include "fuzz/FuzzCheck.hpp"

namespace {

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The header as the PNG format lays it out: signature, then an IHDR chunk of 13 bytes whose
// first fields are the width and height, each 1 to 2^31 - 1.
bool expectedSize(const std::uint8_t* data, std::size_t size, int& w, int& h) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 24 || std::memcmp(data, signature, 8) != 0) return false;
    if (be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const std::uint32_t width = be32(data + 16);
    const std::uint32_t height = be32(data + 20);
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& folder = fuzz::scratchFolder();
    fuzz::writeFile(folder + "/picture.png", data, size);
    int w = -1;
    int h = -1;
    const bool read = engine::HeadlessAssets::readPngSize(folder + "/picture.png", w, h);
    int ew = 0;
    int eh = 0;
    const bool expected = expectedSize(data, size, ew, eh);
    FUZZ_CHECK(read == expected);
    if (read) FUZZ_CHECK(w == ew && h == eh);

    engine::HeadlessAssets assets(folder);
    const engine::Size picture = assets.pictureSize("picture.png");
    if (expected) {
        FUZZ_CHECK(picture == engine::Size(static_cast<float>(ew), static_cast<float>(eh)));
    } else {
        FUZZ_CHECK(picture == engine::Size());
    }
    return 0;
}
