#pragma once
#include <string>

namespace monkey {

/// The kinds of fault the random-input tester reports.
enum class Fault {
    None,
    InputOff,       // no input could reach the game for more than the allowed time
    NoEscape,       // no short path of taps, back keys and waits reached a usable main screen
    NegativeBombs,  // the stored bomb stock went below 0
    StarsDown,      // a level's stored best rating went down
    StoreDamaged,   // the settings file failed its integrity check or was moved aside
    Planted,        // a rule of a test's own
    Crash,          // killed by a signal (code: the signal)
    Sanitizer,      // ended with a status of its own: a sanitizer report (code: the status)
    Hang,           // a session ran past its wall-time limit
};

/// "input-off", "no-escape", ...
const char* faultName(Fault fault);

/// One broken rule, with what was seen.
struct Finding {
    Fault fault = Fault::None;
    int code = 0;
    std::string detail;

    bool found() const { return fault != Fault::None; }
    /// The same fault (for a crash: the same signal or status); the detail may differ.
    bool sameKind(const Finding& other) const { return fault == other.fault && code == other.code; }
    /// "input-off: input off for 10.02 s ..." or "crash: signal 11".
    std::string describe() const;
};

}  // namespace monkey
