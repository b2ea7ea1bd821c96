// The sim's command lines, run against a live headless game launched afresh for each input:
// every line gets exactly one line of valid JSON back, and the game survives what the lines
// do to it. Long waits are cut short so that an input stays a fraction of a second.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/FuzzCheck.hpp"
#include "nlohmann/json.hpp"
#include "platform/headless/SimCommands.hpp"

#ifndef BW_FUZZ_ASSET_DIR
#define BW_FUZZ_ASSET_DIR "assets"
#endif

namespace {

constexpr int kMaxLines = 64;
constexpr double kMaxFrames = 600;  // per "frames" line
constexpr double kMaxSeconds = 10;  // per "wait" line

std::string assetFolder() {
    const char* given = std::getenv("BW_FUZZ_ASSETS");
    return given && *given ? given : BW_FUZZ_ASSET_DIR;
}

// Lines that would run for long, or write files where the input says, are left out; their
// words are still parsed by the commands that remain.
bool worthRunning(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    std::string count;
    in >> word >> count;
    if (word == "shot") return false;
    if (word != "frames" && word != "wait") return true;
    char* end = nullptr;
    const double n = std::strtod(count.c_str(), &end);
    return !(n > (word == "frames" ? kMaxFrames : kMaxSeconds));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string assets = assetFolder();
    GameHostOptions options;
    options.assets = assets;
    GameHost host(options);
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::istringstream lines(input);
    std::string line;
    bool quit = false;
    for (int n = 0; n < kMaxLines && !quit && std::getline(lines, line); ++n) {
        if (!worthRunning(line)) continue;
        const std::string answer = runCommand(host, line, quit);
        FUZZ_CHECK(answer.find('\n') == std::string::npos);
        FUZZ_CHECK(nlohmann::json::accept(answer));
    }
    // the game is still there and answers
    bool ignored = false;
    FUZZ_CHECK(nlohmann::json::accept(runCommand(host, "state", ignored)));
    return 0;
}
