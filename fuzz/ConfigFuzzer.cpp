// The configuration file: whatever its bytes, every key ends with a value that passes its own
// rule (or keeps its default), the messages stay few and short, and reading the same bytes
// from a file gives the same result.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Config.hpp"
#include "fuzz/FuzzCheck.hpp"

namespace {

bool isLink(const std::string& v) {
    return v.rfind("https://", 0) == 0 && v.size() > 8 && v.size() <= 2048;
}

bool isName(const std::string& v, std::size_t longest, const char* extra) {
    if (v.empty() || v.size() > longest) return false;
    for (const char c : v) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || std::string(extra).find(c) != std::string::npos;
        if (!ok) return false;
    }
    return true;
}

bool same(const GameConfig& a, const GameConfig& b) {
    return a.storeLink1 == b.storeLink1 && a.storeLink2 == b.storeLink2 && a.storeLink3 == b.storeLink3 &&
           a.placementHome == b.placementHome && a.placementGameover == b.placementGameover &&
           a.placementRewarded == b.placementRewarded && a.hostActivityClass == b.hostActivityClass;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> errors;
    const GameConfig c = GameConfig::parse(text, errors);
    FUZZ_CHECK(errors.size() <= 21);
    for (const std::string& e : errors) FUZZ_CHECK(e.size() < 512);
    for (const std::string* link : {&c.storeLink1, &c.storeLink2, &c.storeLink3}) FUZZ_CHECK(isLink(*link));
    for (const std::string* placement : {&c.placementHome, &c.placementGameover, &c.placementRewarded})
        FUZZ_CHECK(isName(*placement, 64, "-"));
    FUZZ_CHECK(isName(c.hostActivityClass, 200, "/$"));

    const std::string path = fuzz::scratchFolder() + "/brackenwade.conf";
    fuzz::writeFile(path, data, size);
    std::vector<std::string> fromFile;
    const GameConfig d = GameConfig::load(path, fromFile);
    FUZZ_CHECK(same(c, d));
    FUZZ_CHECK(fromFile == errors);
    return 0;
}
