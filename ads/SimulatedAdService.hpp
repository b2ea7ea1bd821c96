#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ads/AdService.hpp"

/// Our own stand-in for the outside ad service, used by the desktop game and the sim. It
/// records every call exactly as RecordingAdService does ("init", "cache home", "show
/// gameover", "setListener") and, depending on its mode, answers like a real service.
///
/// Events never reach the listener from inside a call of the game: they are queued with a due
/// time and delivered by pump(now), which the program calls once per frame on the main thread
/// with its own clock (seconds). Events queued while a pump delivers wait for the next pump.
///
/// Modes:
/// - Auto: the whole life of every ad plays out by itself. cache(p) answers received(p)
///   kLoadSeconds later (nothing new while p is loading or loaded; a shown full-screen ad is
///   used up and loads again on the next cache). show("home") puts the banner on screen.
///   show of an interstitial: will present, then kInterstitialSeconds later will dismiss and
///   dismissed. show of the rewarded video: will present, then a kVideoSeconds countdown;
///   at its end reward and dismissed together. closeFullScreen() closes either early
///   (will dismiss and dismissed; a video closed before its end grants no reward).
/// - Interactive (the desktop): as Auto, except that a full-screen ad stays on screen until
///   the player presses its close button (closeFullScreen()); a video still grants its reward
///   as soon as its countdown ends, and is dismissed when closed.
/// - Manual (tests): nothing is answered; events arrive only through inject().
/// - Off (--no-ads): every cache and show answers load failed a moment later.
/// - Video (what a player gets on the desktop and the page): the rewarded video behaves as in
///   Interactive, the way to earn bombs; the banner and every interstitial answer load failed
///   a moment later, as in Off, so no stand-in advert gets in the player's way.
///
/// What the desktop draws, read after each pump: bannerVisible(), fullScreen() and, for a
/// video, videoSecondsLeft() and videoFinished().
class SimulatedAdService : public RecordingAdService {
public:
    enum class Mode { Auto, Interactive, Manual, Off, Video };
    enum class FullScreen { None, Interstitial, Video };

    static constexpr double kLoadSeconds = 3.0;
    static constexpr double kInterstitialSeconds = 3.0;
    static constexpr double kVideoSeconds = 5.0;
    static constexpr double kFailSeconds = 0.1;

    explicit SimulatedAdService(Mode mode = Mode::Manual, std::string bannerPlacement = "home",
                                std::string rewardedPlacement = "rewarded");

    /// "auto", "interactive", "manual", "off" or "video"; false (and `out` unchanged) for anything else.
    static bool parseMode(const std::string& name, Mode& out);
    static const char* modeName(Mode mode);
    Mode mode() const { return m_mode; }

    void init() override;
    void cache(const std::string& placement) override;
    void show(const std::string& placement) override;

    /// Delivers every queued event due at `now` (seconds, never going back), oldest first.
    void pump(double now);
    /// Delivers one event to the listener at once, as if the service sent it (call between
    /// frames). Names: received, failed, willpresent, dismissed, willdismiss, leaving, reward.
    /// A dismissal of the full-screen ad on screen also takes it off (the only way to close one
    /// where no player presses its button). False for an unknown name; nothing is delivered
    /// without a listener.
    bool inject(const std::string& event, const std::string& placement);
    /// Every event sent so far, pumped or injected, as "event placement" lines ("reward
    /// rewarded"), whether or not a listener was there to get it.
    const std::vector<std::string>& events() const { return m_delivered; }

    /// The banner has been shown (it stays for good).
    bool bannerVisible() const { return m_bannerVisible; }
    /// The full-screen ad covering the game, if any.
    FullScreen fullScreen() const { return m_screen; }
    /// Placement of the full-screen ad on screen ("" when none).
    const std::string& fullScreenPlacement() const { return m_screenPlacement; }
    /// Whole seconds left on the video's countdown (rounded up), 0 when none or finished.
    int videoSecondsLeft() const;
    /// The video on screen has run to its end (its reward is granted).
    bool videoFinished() const { return m_screen == FullScreen::Video && m_videoEnd <= m_now; }
    /// The close button of the full-screen ad. Nothing when none is on screen.
    void closeFullScreen();

private:
    // VideoEnd and AutoClose are the service's own timers; they belong to one full screen.
    enum class Kind {
        Received,
        Failed,
        WillPresent,
        Dismissed,
        WillDismiss,
        Leaving,
        Reward,
        VideoEnd,
        AutoClose
    };
    struct Pending {
        double due;
        std::uint64_t seq;
        Kind kind;
        std::string placement;
        std::uint64_t screen;
    };
    enum class Load { None, Loading, Loaded };
    struct Slot {
        std::string placement;
        Load load = Load::None;
    };

    void queue(double delay, Kind kind, const std::string& placement);
    void handle(const Pending& event);
    void deliver(Kind kind, const std::string& placement);
    /// Takes the full-screen ad off; its closing events are delivered at once (inside a pump)
    /// or queued for the next pump.
    void closeScreen(bool deliverNow);
    Slot& slot(const std::string& placement);
    bool answers() const {
        return m_mode == Mode::Auto || m_mode == Mode::Interactive || m_mode == Mode::Video;
    }
    /// This placement's calls answer load failed (every one when off; all but the video's
    /// when only the video is on).
    bool refuses(const std::string& placement) const {
        return m_mode == Mode::Off || (m_mode == Mode::Video && placement != m_rewarded);
    }

    Mode m_mode;
    std::string m_banner;
    std::string m_rewarded;
    double m_now = 0.0;
    std::uint64_t m_seq = 0;
    std::vector<Pending> m_pending;
    std::vector<Slot> m_slots;
    std::vector<std::string> m_delivered;
    bool m_bannerVisible = false;
    FullScreen m_screen = FullScreen::None;
    std::string m_screenPlacement;
    double m_videoEnd = 0.0;
    std::uint64_t m_screenId = 0;  // bumps at every show and close: stale timers are dropped
};
