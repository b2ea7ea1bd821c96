#pragma once
#include <functional>

/// The rewarded video a level has asked for, from the touch on its video button until the ad
/// service's verdict. Its reward reaches the stored bomb stock ("globleBomb") exactly once, at
/// the moment the service grants it, whether the level is still there or has been left (home,
/// replay, the back key, its end) and even if the app is killed soon after; the reward popup
/// stays the level's. A level that still watches settles a closing without a reward through
/// its own poll; once it has stopped watching, the listener's events settle it here. Main
/// thread only, like the listener and the play area.
class RewardedVideo {
public:
    /// What a video watched to the end adds to the stored stock.
    static constexpr int kBombs = 2;

    /// A level asks for a video. `watching` answers, whenever an event comes, whether the
    /// level's poll will still show the outcome; `level` must call stopWatching() before it is
    /// destroyed. A new request replaces the pending one.
    static void requested(const void* level, std::function<bool()> watching);
    /// A full-screen ad is about to cover the game: the video is on screen.
    static void presented();
    /// The reward event, after the listener has set its flags: stores the bombs of the pending
    /// video, once. With no level watching, nothing is left for a poll: `isVideoRunning` is
    /// cleared.
    static void rewarded();
    /// A full-screen ad closed. With no level watching, the pending video ends here without a
    /// reward; a watching level decides in its poll.
    static void dismissed();
    /// An ad failed to load: the video's end only before it is on screen (afterwards it is the
    /// next ad's load, asked for while the video plays).
    static void failedToLoad();
    /// The watching level's poll saw the video end without a reward. A video still on screen
    /// (only a load failure came since it was presented) stays pending: its reward, if it
    /// comes, is stored all the same.
    static void refused();
    /// `level` no longer shows the outcome (it ended, or is destroyed). A reward it has not
    /// shown is already stored: its flags are cleared; a closing it has not read ends the
    /// video; a video still on screen stays pending and is settled by the listener's events.
    /// Nothing when another level has asked since.
    static void stopWatching(const void* level);
    /// Asked for, and no verdict yet.
    static bool pending();
    /// Forgets the pending video (a new process; tests).
    static void reset();
};
