/*
 * Imitates an ad service with a queue of timed events and a clock that moves only in pump. The
 * game's cache and show calls are recorded first, then add events to the queue or are dropped,
 * depending on the mode. On each pump the due events go through handle, which updates the load or
 * screen state, and on to deliver, which logs them and calls the listener. The screen id links the
 * queue to the full-screen ad: a timer whose id is no longer current has no effect.
 */
#include "ads/SimulatedAdService.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

SimulatedAdService::SimulatedAdService(Mode mode, std::string bannerPlacement, std::string rewardedPlacement)
    : m_mode(mode), m_banner(std::move(bannerPlacement)), m_rewarded(std::move(rewardedPlacement)) {}

// Matches the exact lower-case text. The table and modeName must hold the same names, so that a
// name survives the way there and back.
bool SimulatedAdService::parseMode(const std::string& name, Mode& out) {
    static const std::pair<const char*, Mode> kModes[] = {{"auto", Mode::Auto},
                                                          {"interactive", Mode::Interactive},
                                                          {"manual", Mode::Manual},
                                                          {"off", Mode::Off},
                                                          {"video", Mode::Video}};
    for (const auto& [text, mode] : kModes) {
        if (name == text) {
            out = mode;
            return true;
        }
    }
    return false;
}

const char* SimulatedAdService::modeName(Mode mode) {
    switch (mode) {
        case Mode::Auto:
            return "auto";
        case Mode::Interactive:
            return "interactive";
        case Mode::Manual:
            return "manual";
        case Mode::Off:
            return "off";
        case Mode::Video:
            return "video";
    }
    // Reached only with a value outside the enumerators, since each of them returns above.
    return "manual";
}

void SimulatedAdService::init() {
    RecordingAdService::init();
}

// Finds the placement's load state or adds an empty one. The reference points into a vector, so it
// holds only until another placement is added; callers use it at once.
SimulatedAdService::Slot& SimulatedAdService::slot(const std::string& placement) {
    for (Slot& s : m_slots) {
        if (s.placement == placement) return s;
    }
    m_slots.push_back(Slot{placement, Load::None});
    return m_slots.back();
}

// The delay counts from the last pump's time, not from the moment of the call: after a pump at
// 10.0, a cache is answered at 13.0. The event also takes the current screen id, so a caller that
// changes the id must do so before queueing.
void SimulatedAdService::queue(double delay, Kind kind, const std::string& placement) {
    m_pending.push_back(Pending{m_now + delay, m_seq++, kind, placement, m_screenId});
}

void SimulatedAdService::cache(const std::string& placement) {
    RecordingAdService::cache(placement);
    // Tested before answers(), which is false in Off mode and would otherwise swallow the failure.
    // No load state is kept for a refusal, so each repeated call queues another one.
    if (refuses(placement)) {
        queue(kFailSeconds, Kind::Failed, placement);
        return;
    }
    if (!answers()) return;
    // a placement already loading or loaded has nothing new to report
    Slot& s = slot(placement);
    if (s.load != Load::None) return;
    s.load = Load::Loading;
    queue(kLoadSeconds, Kind::Received, placement);
}

// The load state is not checked: a placement that was never cached is shown all the same.
void SimulatedAdService::show(const std::string& placement) {
    RecordingAdService::show(placement);
    if (refuses(placement)) {
        queue(kFailSeconds, Kind::Failed, placement);
        return;
    }
    if (!answers()) return;
    if (placement == m_banner) {
        m_bannerVisible = true;
        return;
    }
    // one full-screen ad at a time; a second show while one covers the game is ignored
    if (m_screen != FullScreen::None) return;
    slot(placement).load = Load::None;  // used up; the next cache loads another
    // Comes before the queue calls, so that the timers below carry this ad's id.
    ++m_screenId;
    m_screenPlacement = placement;
    queue(0.0, Kind::WillPresent, placement);
    if (placement == m_rewarded) {
        m_screen = FullScreen::Video;
        // The same moment as the VideoEnd event's due time. For a video shown at 10.0 both are
        // 15.0, so the countdown reaches 0 in the pump that grants the reward.
        m_videoEnd = m_now + kVideoSeconds;
        queue(kVideoSeconds, Kind::VideoEnd, placement);
    } else {
        m_screen = FullScreen::Interstitial;
        // In Interactive mode no timer is set, and the ad stays until closeFullScreen or an
        // injected dismissal.
        if (m_mode == Mode::Auto) queue(kInterstitialSeconds, Kind::AutoClose, placement);
    }
}

void SimulatedAdService::pump(double now) {
    m_now = std::max(m_now, now);
    // only what was queued before this pump: answers to calls made while delivering wait
    const std::uint64_t limit = m_seq;
    // Each round searches the whole queue again, because handling an event can add to it. The
    // earliest due time wins and the lower number breaks a tie: one late pump at 20.0 delivers an
    // event due at 13.0 before one due at 15.0.
    for (;;) {
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->seq >= limit || it->due > m_now) continue;
            if (next == m_pending.end() || it->due < next->due ||
                (it->due == next->due && it->seq < next->seq)) {
                next = it;
            }
        }
        if (next == m_pending.end()) break;
        // A copy, since erase invalidates the iterator and the listener's calls may grow the
        // vector.
        const Pending event = *next;
        m_pending.erase(next);
        handle(event);
    }
}

void SimulatedAdService::handle(const Pending& event) {
    switch (event.kind) {
        case Kind::Received:
            // Set before the listener hears of it, so a cache call made from its handler already
            // finds the placement loaded.
            slot(event.placement).load = Load::Loaded;
            deliver(Kind::Received, event.placement);
            break;
        case Kind::VideoEnd:
            // A video shown under id 1 and closed early leaves id 2, so its timer, still marked 1,
            // grants no reward.
            if (event.screen != m_screenId || m_screen != FullScreen::Video) break;
            deliver(Kind::Reward, event.placement);
            if (m_mode == Mode::Auto) closeScreen(true);
            break;
        case Kind::AutoClose:
            if (event.screen != m_screenId || m_screen == FullScreen::None) break;
            closeScreen(true);
            break;
        // These are delivered whatever their screen id, so the closing events of one ad still
        // arrive after another has been shown.
        default:
            deliver(event.kind, event.placement);
            break;
    }
}

void SimulatedAdService::closeFullScreen() {
    if (m_screen == FullScreen::None) return;
    closeScreen(false);
}

// The placement is copied and the state cleared before any event goes out. A listener that calls
// show from its dismissal handler therefore finds the screen free.
void SimulatedAdService::closeScreen(bool deliverNow) {
    const FullScreen was = m_screen;
    const std::string placement = m_screenPlacement;
    m_screen = FullScreen::None;
    m_screenPlacement.clear();
    ++m_screenId;
    // an interstitial announces its closing; a video reports only that it is gone
    if (deliverNow) {
        if (was == FullScreen::Interstitial) deliver(Kind::WillDismiss, placement);
        deliver(Kind::Dismissed, placement);
    } else {
        if (was == FullScreen::Interstitial) queue(0.0, Kind::WillDismiss, placement);
        queue(0.0, Kind::Dismissed, placement);
    }
}

int SimulatedAdService::videoSecondsLeft() const {
    if (m_screen != FullScreen::Video || m_videoEnd <= m_now) return 0;
    // Rounds up, so 2.4 s left reads 3. The tiny subtraction keeps a rounding error just above a
    // whole number, such as 3.0000000001, from reading 4.
    return static_cast<int>(std::ceil(m_videoEnd - m_now - 1e-9));
}

// Bypasses the queue and works in every mode. The two internal timers are not in the table, so
// they cannot be injected.
bool SimulatedAdService::inject(const std::string& event, const std::string& placement) {
    static const std::pair<const char*, Kind> kEvents[] = {{"received", Kind::Received},
                                                           {"failed", Kind::Failed},
                                                           {"willpresent", Kind::WillPresent},
                                                           {"dismissed", Kind::Dismissed},
                                                           {"willdismiss", Kind::WillDismiss},
                                                           {"leaving", Kind::Leaving},
                                                           {"reward", Kind::Reward}};
    for (const auto& [name, kind] : kEvents) {
        if (event == name) {
            // a dismissal of the full-screen ad on screen means it is gone: the game comes back
            if (kind == Kind::Dismissed && m_screen != FullScreen::None && placement == m_screenPlacement) {
                m_screen = FullScreen::None;
                m_screenPlacement.clear();
                ++m_screenId;
            }
            deliver(kind, placement);
            return true;
        }
    }
    return false;
}

void SimulatedAdService::deliver(Kind kind, const std::string& placement) {
    // Indexed by the enumerator's value, so the order must follow Kind. VideoEnd and AutoClose lie
    // past the end and return without being logged.
    static const char* const kNames[] = {"received",    "failed",  "willpresent", "dismissed",
                                         "willdismiss", "leaving", "reward"};
    const auto index = static_cast<std::size_t>(kind);
    if (index >= sizeof kNames / sizeof kNames[0]) return;
    m_delivered.push_back(std::string(kNames[index]) + " " + placement);
    AdListener* l = listener();
    if (!l) return;  // nobody registered yet: the event is lost, as with a real service
    switch (kind) {
        case Kind::Received:
            l->onAdReceived(placement);
            break;
        case Kind::Failed:
            // Queued failures come only from refused placements, so "no fill" is heard only after
            // an injected failure.
            l->onAdFailedToLoad(placement, refuses(placement) ? "ads are off" : "no fill");
            break;
        case Kind::WillPresent:
            l->onAdWillPresent(placement);
            break;
        case Kind::Dismissed:
            l->onAdDismissed(placement);
            break;
        case Kind::WillDismiss:
            l->onAdWillDismiss(placement);
            break;
        case Kind::Leaving:
            l->onAdLeavingApplication(placement);
            break;
        case Kind::Reward:
            l->onRewarded(placement, "bombs", 2.0);
            break;
        default:
            break;
    }
}
