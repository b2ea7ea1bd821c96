/*
 * Cuts the command list of a failing run down to a short one that still fails in the same way.
 * Each candidate is replayed from the start; if the same kind of fault appears, the commands that
 * replay ran become the new list, otherwise the candidate is dropped. Large chunks go first, then
 * pairs, then the waits are shortened and joined. Helpers convert between wait lines and frame
 * counts, so that rewriting a wait does not change how many frames run.
 */
#include "tools/monkey/Shrink.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tools/monkey/Isolation.hpp"

namespace monkey {

// Takes exactly two words, and the number must use up its whole word, so "frames 5x" and "frames 5
// 6" give -1. Text that is no number, or is too large, makes the conversion throw and ends at the
// same -1.
int framesOf(const std::string& line) {
    std::istringstream in(line);
    std::string word, value, extra;
    if (!(in >> word >> value) || (in >> extra)) return -1;
    try {
        std::size_t used = 0;
        if (word == "frames") {
            const long long n = std::stoll(value, &used);
            return used == value.size() && n >= 0 && n <= 10000000 ? static_cast<int>(n) : -1;
        }
        if (word == "wait") {
            // as the sim reads it: a float, then whole frames rounded up
            const float s = std::stof(value, &used);
            // Written as !(s >= 0) so that NaN is turned away as well.
            if (used != value.size() || !(s >= 0.f) || s > 100000.f) return -1;
            // The small subtraction absorbs float error: 0.1 as a float is slightly more than 0.1,
            // which at 60 frames a second gives just over 6 and would round up to 7.
            return static_cast<int>(std::ceil(static_cast<double>(s) / GameHost::kFrame - 1e-6));
        }
    } catch (...) {
    }
    return -1;
}

std::string framesLine(int n) {
    if (n >= 30) {
        char text[32];
        std::snprintf(text, sizeof text, "wait %.2f", n / 60.0);
        std::string line = text;
        // "wait 80.50" reads better as "wait 80.5"
        while (line.back() == '0') line.pop_back();
        // The dot stops the loop above, so "wait 10.00" ends as "wait 10" and not "wait 1".
        if (line.back() == '.') line.pop_back();
        // Two decimals do not fit every count, so the text is read back. 30 gives "wait 0.5",
        // which is 30 again; 31 gives "wait 0.52", which is 32, so it stays "frames 31".
        if (framesOf(line) == n) return line;
    }
    return "frames " + std::to_string(n);
}

Outcome replayLines(const Start& start, const std::vector<std::string>& lines, const ExtraRule& extra,
                    bool isolated, int timeoutSeconds, Escape finalEscape) {
    // In this process the timeout is not used, and a crash in the replay would end the caller too.
    if (!isolated) return replay(start, lines, extra, nullptr, finalEscape);
    IsolationOptions options;
    options.quiet = true;
    options.timeoutSeconds = timeoutSeconds;
    return runIsolated(
        [&](Recorder& recorder) { return replay(start, lines, extra, &recorder, finalEscape); }, options);
}

namespace {

// Drops the commands of the end checks, since a replay runs its own final escape. The smaller of
// the two sizes keeps the cut inside the list.
std::vector<std::string> givenPart(const Outcome& out) {
    const std::size_t tail = std::min(out.tail, out.executed.size());
    return std::vector<std::string>(out.executed.begin(), out.executed.begin() + static_cast<long>(tail));
}

}  // namespace

// "frames 10" and "frames 20" in a row become "wait 0.5". Waits of zero frames disappear, since
// only a positive sum is written.
std::vector<std::string> mergedWaits(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    int pending = 0;
    for (const std::string& line : lines) {
        const int n = framesOf(line);
        if (n >= 0) {
            pending += n;
            continue;
        }
        if (pending > 0) out.push_back(framesLine(pending));
        pending = 0;
        out.push_back(line);
    }
    if (pending > 0) out.push_back(framesLine(pending));
    return out;
}

ShrinkResult shrink(const Start& start, const Outcome& failing, const ShrinkOptions& options) {
    ShrinkResult result;
    // Filled in with the failing run first, so an early return still hands back the full list.
    result.finding = failing.finding;
    result.lines = failing.executed;
    const Finding target = failing.finding;
    const auto began = std::chrono::steady_clock::now();
    // Asked between replays only, so a replay already running can go past the time limit.
    auto budgetLeft = [&] {
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return result.runs < options.maxRuns && spent < options.maxSeconds;
    };
    Outcome best;
    // Each success stores the whole outcome in `best`, and callers then take `current` from it.
    // The two must stay in step, because the result is built from `best`.
    auto reproduces = [&](const std::vector<std::string>& candidate) {
        ++result.runs;
        Outcome out = replayLines(start, candidate, options.extraRule, options.isolated,
                                  options.timeoutSeconds, escapeOf(target));
        if (std::getenv("BW_MONKEY_SHRINK_TRACE"))
            std::fprintf(stderr, "shrink: run %d: %zu lines -> %s (%zu)\n", result.runs, candidate.size(),
                         out.finding.describe().c_str(), out.executed.size());
        if (!out.finding.sameKind(target)) return false;
        best = std::move(out);
        return true;
    };

    std::vector<std::string> current = givenPart(failing);
    // The unchanged list has to fail again first; otherwise there is nothing to compare shorter
    // lists with.
    if (!reproduces(current)) return result;
    result.reproduced = true;
    current = givenPart(best);

    // Remove chunks of commands: sweep the list with one chunk size, keeping every removal
    // that still fails, then halve the size; at single commands, sweep until none can go.
    std::size_t chunk = std::max<std::size_t>(1, current.size() / 2);
    // From 100 commands the chunk sizes are 50, 25, 12, 6, 3, 1. Size 1 repeats after a sweep that
    // removed something, because that can make an earlier command removable.
    while (budgetLeft()) {
        bool removedAny = false;
        for (std::size_t from = 0; from < current.size() && budgetLeft();) {
            std::vector<std::string> candidate(current.begin(), current.begin() + static_cast<long>(from));
            const std::size_t to = std::min(current.size(), from + chunk);
            candidate.insert(candidate.end(), current.begin() + static_cast<long>(to), current.end());
            if (reproduces(candidate)) {
                // the next chunk has moved up to `from`
                current = givenPart(best);
                removedAny = true;
            } else {
                from += chunk;
            }
        }
        if (chunk == 1 && !removedAny) break;
        chunk = std::max<std::size_t>(1, chunk / 2);
    }

    // Pairs of nearby commands that only go together (a switch pressed twice).
    constexpr std::size_t kPairReach = 8;
    // Each command is tried with up to 8 that follow it, which keeps the number of replays in
    // proportion to the list's length.
    for (std::size_t i = 0; i + 1 < current.size() && budgetLeft(); ++i) {
        for (std::size_t j = i + 1; j < current.size() && j <= i + kPairReach && budgetLeft(); ++j) {
            std::vector<std::string> candidate;
            for (std::size_t k = 0; k < current.size(); ++k) {
                if (k != i && k != j) candidate.push_back(current[k]);
            }
            if (reproduces(candidate)) {
                current = givenPart(best);
                j = i;  // the same i again, against what follows it now
            }
        }
    }

    // Shorter waits: one frame if that will do, else halve while it still fails.
    for (std::size_t i = 0; i < current.size() && budgetLeft(); ++i) {
        int n = framesOf(current[i]);
        // Also passes over lines that are not waits, for which framesOf() gives -1.
        if (n <= 1) continue;
        std::vector<std::string> candidate = current;
        candidate[i] = framesLine(1);
        if (reproduces(candidate)) {
            current = givenPart(best);
            continue;
        }
        // From 40 frames it tries 20, 10, 5 and so on, and keeps the last that failed. The size is
        // tested again because an accepted replay can leave a shorter list.
        while (n > 1 && budgetLeft() && i < current.size()) {
            candidate = current;
            candidate[i] = framesLine(n / 2);
            if (!reproduces(candidate)) break;
            current = givenPart(best);
            n /= 2;
        }
    }

    const std::vector<std::string> merged = mergedWaits(current);
    // The joined list is replayed only if it differs, and taken only if it still fails.
    if (merged != current && reproduces(merged)) current = givenPart(best);

    // the escape path's waits too, for reading
    result.lines = mergedWaits(best.executed);
    result.finding = best.finding;
    return result;
}

}  // namespace monkey
