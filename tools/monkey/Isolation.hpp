#pragma once
#include <functional>

#include "tools/monkey/Runner.hpp"

namespace monkey {

struct IsolationOptions {
    /// Wall-clock seconds before the run counts as hung.
    int timeoutSeconds = 600;
    /// The child's stdout and stderr go to /dev/null (replays while shrinking).
    bool quiet = false;
};

/// Runs `body` in a child process, so that a crash, a sanitizer report or a hang ends only the
/// child. The commands reach the parent through shared memory as they run, so the outcome of
/// a crashed child still lists them, the last being the one that crashed. A child killed by a
/// signal gives a crash finding (code: the signal), one that exits with a status of its own
/// (a sanitizer report, a leak) a sanitizer finding (code: the status), one that runs past
/// the time limit a hang.
Outcome runIsolated(const std::function<Outcome(Recorder&)>& body, const IsolationOptions& options);

}  // namespace monkey
