// brackenwade-monkey: seeded random-input sessions over the real game, headless and in
// process. Each session runs in a child process; a failing one is shrunk to a short command
// list for brackenwade-sim, which is replayed once more to confirm that it reproduces.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/monkey/Isolation.hpp"
#include "tools/monkey/Session.hpp"
#include "tools/monkey/Shrink.hpp"

using namespace monkey;

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: brackenwade-monkey [--seeds A-B | --seed N] [--stride K] [--events N] [--checkpoint N]\n"
        "                          [--timeout SECONDS] [--out DIR] [--no-shrink]\n"
        "                          [--shrink-runs N] [--shrink-seconds S] [--verbose]\n");
}

// The whole text must be a number: "10x" stops after two characters and is refused. Range checks
// are left to the callers, as signs are accepted here.
bool parseNumber(const std::string& text, long long& out) {
    try {
        std::size_t used = 0;
        out = std::stoll(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// "7" means the single seed 7 and "3-9" means seeds 3 to 9. A leading minus counts as the dash,
// leaves an empty first part and is refused.
bool parseSeeds(const std::string& text, long long& first, long long& last) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!parseNumber(text, first)) return false;
        last = first;
    } else if (!parseNumber(text.substr(0, dash), first) || !parseNumber(text.substr(dash + 1), last)) {
        return false;
    }
    // The upper limit is the largest 32-bit value, because the seed is later narrowed to that
    // type.
    return first >= 0 && last >= first && last <= 0xffffffffll;
}

// Uses the steady clock, so changes to the system time do not affect the result.
double since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// Exits with 0 when no session failed, 1 when at least one did and 2 for bad arguments.
int main(int argc, char** argv) {
    long long first = 1, last = 10, stride = 1, events = 1000, checkpoint = 1000, timeout = 1800;
    long long shrinkRuns = 400, shrinkSeconds = 900;
    bool doShrink = true, verbose = false;
    std::string outDir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the branches that take one,
        // so it ends in the final else and prints the usage.
        const bool hasValue = i + 1 < argc;
        const std::string value = hasValue ? argv[i + 1] : "";
        bool ok = true;
        if ((arg == "--seeds" || arg == "--seed") && hasValue) {
            // Both spellings share one parser, so --seed takes a range as well. The extra ++i
            // steps over the value.
            ok = parseSeeds(value, first, last);
            ++i;
        } else if (arg == "--stride" && hasValue) {
            ok = parseNumber(value, stride) && stride >= 1;
            ++i;
        } else if (arg == "--events" && hasValue) {
            ok = parseNumber(value, events) && events >= 0;
            ++i;
        } else if (arg == "--checkpoint" && hasValue) {
            ok = parseNumber(value, checkpoint) && checkpoint >= 1;
            ++i;
        } else if (arg == "--timeout" && hasValue) {
            ok = parseNumber(value, timeout) && timeout >= 1;
            ++i;
        } else if (arg == "--shrink-runs" && hasValue) {
            ok = parseNumber(value, shrinkRuns) && shrinkRuns >= 1;
            ++i;
        } else if (arg == "--shrink-seconds" && hasValue) {
            ok = parseNumber(value, shrinkSeconds) && shrinkSeconds >= 1;
            ++i;
        } else if (arg == "--out" && hasValue) {
            outDir = value;
            ++i;
        } else if (arg == "--no-shrink") {
            doShrink = false;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
    }
    if (!outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
    }

    const auto began = std::chrono::steady_clock::now();
    long long sessions = 0, totalEvents = 0;
    unsigned long long totalFrames = 0;
    double gameSeconds = 0.0;
    std::vector<long long> failing;
    // The counter is wider than a seed, so it can pass the largest 32-bit seed and end the loop.
    // Seeds 1-10 with a stride of 4 run 1, 5 and 9.
    for (long long seed = first; seed <= last; seed += stride) {
        const auto t = std::chrono::steady_clock::now();
        SessionOptions options;
        options.seed = static_cast<std::uint32_t>(seed);
        options.events = static_cast<int>(events);
        options.checkpointEvery = static_cast<int>(checkpoint);
        IsolationOptions isolation;
        isolation.timeoutSeconds = static_cast<int>(timeout);
        const Outcome out = runIsolated([&](Recorder& r) { return runSession(options, &r); }, isolation);
        ++sessions;
        totalEvents += out.events;
        totalFrames += out.frames;
        gameSeconds += out.gameSeconds;
        // Sessions without a finding are silent unless --verbose is given; the totals at the end
        // still count them.
        if (verbose || out.finding.found()) {
            std::printf("monkey: seed %lld: %s; %ld events, %llu frames, %.0f s of game time, %.1f s\n", seed,
                        out.finding.found() ? out.finding.describe().c_str() : "ok", out.events, out.frames,
                        out.gameSeconds, since(t));
            // Output to a pipe or file is buffered, so flushing shows each result as it comes in a
            // long run.
            std::fflush(stdout);
        }
        if (!out.finding.found()) continue;
        failing.push_back(seed);
        // The same seed gives the same start that runSession() used, which the replays need.
        const Start start = sessionStart(options.seed);
        // The full run is the fallback: it stays in place with --no-shrink, or if the first replay
        // does not show the fault.
        std::vector<std::string> lines = out.executed;
        Finding finding = out.finding;
        if (doShrink) {
            ShrinkOptions shrinkOptions;
            shrinkOptions.maxRuns = static_cast<int>(shrinkRuns);
            shrinkOptions.maxSeconds = static_cast<double>(shrinkSeconds);
            shrinkOptions.timeoutSeconds = static_cast<int>(timeout);
            const auto s = std::chrono::steady_clock::now();
            const ShrinkResult shrunk = shrink(start, out, shrinkOptions);
            // Lines and finding change together, because the script and the check below use both.
            if (shrunk.reproduced) {
                lines = shrunk.lines;
                finding = shrunk.finding;
            }
            std::printf("monkey: seed %lld: %s after %d replays (%.1f s): %zu of %zu commands\n", seed,
                        shrunk.reproduced ? "shrunk" : "did NOT reproduce on replay", shrunk.runs, since(s),
                        lines.size(), out.executed.size());
        }
        const std::string script = reproductionScript(start, finding, lines);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the check starts. With the folder "out", seed 42 goes to out/seed-42.txt, replacing an
        // earlier one.
        if (!outDir.empty()) std::ofstream(outDir + "/seed-" + std::to_string(seed) + ".txt") << script;
        // unshrunk lists are long: written to the folder only
        if (!doShrink) continue;
        // Replays the lines read back from the script text, not the list in memory, so a mistake
        // in writing or reading the script would show up too. The escape is the one that belongs
        // to the finding.
        const Outcome check =
            replayLines(start, scriptLines(script), {}, true, static_cast<int>(timeout), escapeOf(finding));
        // The string built for the failing case is a temporary that lives until printf returns, so
        // its c_str() stays valid for the call.
        std::printf("monkey: seed %lld: the script below %s\n", seed,
                    check.finding.sameKind(finding)
                        ? "reproduces it when replayed through the sim's commands"
                        : ("does NOT reproduce it (replay: " + check.finding.describe() + ")").c_str());
        std::printf("----- seed %lld -----\n%s-----\n", seed, script.c_str());
        std::fflush(stdout);
    }

    std::string seeds;
    // The comma goes before each seed but the first: "3,17,42".
    for (long long s : failing) seeds += (seeds.empty() ? "" : ",") + std::to_string(s);
    // The events run can be fewer than sessions times events, since a session stops at its first
    // finding. The seed list and its brackets appear only if something failed.
    std::printf(
        "monkey: %lld sessions x %lld events (%lld events run): %zu failing%s%s; %llu frames, %.1f h of game "
        "time, %.1f s wall\n",
        sessions, events, totalEvents, failing.size(), failing.empty() ? "" : " (seeds ",
        failing.empty() ? "" : (seeds + ")").c_str(), totalFrames, gameSeconds / 3600.0, since(began));
    return failing.empty() ? 0 : 1;
}
