#pragma once
#include <algorithm>

namespace engine {

/// Real time turned into the game's fixed steps, for a host's frame loop: the seconds that have
/// passed are owed as steps, a frame runs the whole steps owed (a tenth of a step early still
/// counts: the display and the clock never line up exactly), at most kMaxCatchUpSteps at once,
/// and a debt larger than that (a stall, a debugger, a tab in the background) is dropped instead
/// of spiralling.
class FrameClock {
public:
    static constexpr int kMaxCatchUpSteps = 4;

    /// One step owed at once, so the first frame is drawn without waiting a step.
    void start(double step) { m_owed = step; }
    /// Nothing owed: the time the game stood still (in the background, held) is not made up.
    void forgive() { m_owed = 0.0; }

    /// Adds `elapsed` real seconds (a clock that went back adds nothing); returns how many
    /// steps of `step` seconds to run now: 0 when the next is not due yet.
    int advance(double elapsed, double step) {
        m_owed += std::max(0.0, elapsed);
        if (m_owed < step * 0.9) return 0;
        const int steps = std::clamp(static_cast<int>(m_owed / step + 0.1), 1, kMaxCatchUpSteps);
        m_owed -= steps * step;
        if (m_owed > step * kMaxCatchUpSteps) m_owed = 0.0;
        return steps;
    }

    /// Seconds owed and not yet run.
    double owed() const { return m_owed; }

private:
    double m_owed = 0.0;
};

}  // namespace engine
