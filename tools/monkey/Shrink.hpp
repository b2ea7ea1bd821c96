#pragma once
#include <string>
#include <vector>

#include "tools/monkey/Runner.hpp"

namespace monkey {

struct ShrinkOptions {
    /// Replays allowed in all (each replays a candidate list from a fresh launch).
    int maxRuns = 400;
    /// Wall-clock seconds allowed in all.
    double maxSeconds = 900.0;
    /// Each replay runs in a child process (crashes and sanitizer reports end only it).
    bool isolated = true;
    int timeoutSeconds = 600;
    ExtraRule extraRule;
};

struct ShrinkResult {
    /// The shortest list found that still gives the same fault, with the commands the
    /// final escape path ran after it (as the last replay ran them).
    std::vector<std::string> lines;
    Finding finding;
    /// The list as given reproduced the fault at all when replayed.
    bool reproduced = false;
    int runs = 0;
};

/// Delta debugging over the commands of a failing run: removes ever smaller chunks of
/// commands while a replay still gives the same kind of fault, then pairs of nearby commands,
/// shortens the waits that are left, and merges runs of waits. Stops at the budget with the
/// best list so far. With BW_MONKEY_SHRINK_TRACE set, each replay is reported on stderr.
ShrinkResult shrink(const Start& start, const Outcome& failing, const ShrinkOptions& options);

/// The outcome of a replay of `lines`, in a child process or in this one.
Outcome replayLines(const Start& start, const std::vector<std::string>& lines, const ExtraRule& extra,
                    bool isolated, int timeoutSeconds, Escape finalEscape = Escape::ByTouch);

/// Runs of waits with no input between them as one wait each: the same frames run.
std::vector<std::string> mergedWaits(const std::vector<std::string>& lines);

/// Frames that the sim runs for a "wait S" or "frames N" line; -1 for any other line.
int framesOf(const std::string& line);
/// The line for n frames: "wait S" where that is exact and easier to read, else "frames n".
std::string framesLine(int n);

}  // namespace monkey
