// brackenwade-sim: the game headless and deterministic, driven one command per line.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include "ads/SimulatedAdService.hpp"
#include "app/Launch.hpp"
#include "platform/headless/SimCommands.hpp"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: brackenwade-sim [--data-dir DIR] [--seed N] [--assets DIR] [--script FILE] "
                 "[--config FILE] [--ads manual|auto|interactive|video|off] [--window WxH] [--echo]\n");
}

}  // namespace

int main(int argc, char** argv) {
    GameHostOptions options;
    std::string script;
    bool echo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it
        // again as an option. When the option comes last it returns false, the && fails, and the
        // chain falls through to the usage text and status 2.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--data-dir" && value(v)) {
            options.dataDir = v;
        } else if (arg == "--assets" && value(v)) {
            options.assets = v;
        } else if (arg == "--script" && value(v)) {
            script = v;
        } else if (arg == "--config" && value(v)) {
            options.configFile = v;
        } else if (arg == "--seed" && value(v)) {
            if (!parseSeed(v, options.seed)) {
                std::fprintf(
                    stderr, "brackenwade-sim: --seed needs a whole number from 0 to 4294967295, got \"%s\"\n",
                    v.c_str());
                return 2;
            }
        } else if (arg == "--ads" && value(v)) {
            // Parsed only to refuse an unknown mode here; the options carry the text itself.
            SimulatedAdService::Mode mode;
            if (!SimulatedAdService::parseMode(v, mode)) {
                std::fprintf(stderr,
                             "brackenwade-sim: --ads must be manual, auto, interactive, video or off\n");
                return 2;
            }
            options.adsMode = v;
        } else if (arg == "--window" && value(v)) {
            if (!parseWindowSize(v, options.windowWidth, options.windowHeight)) {
                std::fprintf(stderr, "brackenwade-sim: --window needs WIDTHxHEIGHT in points, got %s\n",
                             v.c_str());
                return 2;
            }
        } else if (arg == "--echo") {
            echo = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }

    // Declared outside the if because `in` may point to it for the whole command loop.
    std::ifstream file;
    std::istream* in = &std::cin;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "brackenwade-sim: cannot read script %s\n", script.c_str());
            return 2;
        }
        in = &file;
    }

    // Built only once the arguments and the script have been accepted, so a bad command line ends
    // with status 2 before any game starts.
    GameHost host(options);
    for (const std::string& e : host.configErrors()) std::fprintf(stderr, "brackenwade-sim: %s\n", e.c_str());
    bool quit = false;
    std::string line;
    // quit is tested first, so after a "quit" command no further line is read from the input.
    while (!quit && std::getline(*in, line)) {
        // getline removes only the "\n"; a script with "\r\n" line ends would otherwise pass the
        // "\r" on with the command.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        // Blank lines and comments get no answer, so stdout holds one answer per command run.
        if (line[first] == '#') {
            if (echo) std::cerr << line << std::endl;
            continue;
        }
        if (echo) std::cerr << "> " << line << std::endl;
        // endl flushes each answer, so a process driving the sim through a pipe can read it before
        // sending the next command.
        std::cout << runCommand(host, line, quit) << std::endl;
    }
    // Reached both after "quit" and at the end of the input.
    host.settings().flush();
    return 0;
}
