#pragma once
#include <cstdint>

#include "tools/monkey/Runner.hpp"

namespace monkey {

/// One seeded random-input session.
struct SessionOptions {
    std::uint32_t seed = 1;
    /// Commands the session makes up (the escape paths of its checkpoints not counted).
    int events = 1000;
    /// An escape path to the main screen is tried about this often (in events) and at the end.
    int checkpointEvery = 1000;
    ExtraRule extraRule;
};

/// The start of a session: the game's seed is the session's; one session in four lets the
/// simulated ad service answer by itself ("auto"), one in eight has every ad fail ("off"), the
/// others get their ad events from the session only ("manual").
Start sessionStart(std::uint32_t seed);

/// Plays a session: taps, mostly on the buttons on screen (read from the node tree), random
/// taps and drags, back keys, going to the background and back, ad events (answers to the
/// game's own ad requests and stray ones), waits from a frame to a minute and a half, now
/// and then a jump to a screen, and sometimes several inputs in one frame. Stops at the first
/// broken rule; ends with the end checks.
Outcome runSession(const SessionOptions& options, Recorder* recorder = nullptr);

}  // namespace monkey
