#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/Config.hpp"
#include "engine/Engine.hpp"

class HostActivity;
class SimulatedAdService;
class RecordingPushService;

/// How the activity starts the game.
struct AndroidStart {
    int width = 0;  // the view's size in pixels
    int height = 0;
    std::string filesDir;                        // the app's files folder: "settings.sqlite" lives here
    std::string assetsDir;                       // the game's pictures, sounds, particles and font
    GameConfig config = GameConfig::defaults();  // store links, placements, host class path
};

/// What draws the frames: the device's GL surface (see AndroidMain.cpp). Without one, frames
/// run but draw nothing. Set, used and shown on the drawing thread only.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    /// The renderer for one frame, or null to skip drawing it. `assets` lives until gameEnded().
    virtual engine::Renderer* beginFrame(engine::AssetSource& assets, engine::Size designSize) = 0;
    /// The frame is drawn. Showing it (and waiting for vsync) is the frame's caller's, after
    /// frame() has let go of the game's lock.
    virtual void endFrame() = 0;
    /// The game's assets are about to go: nothing made from them may read them again. May come
    /// from another thread than the frames (the activity's stop).
    virtual void gameEnded() = 0;
};

/// The parts of a running game that differ between builds of the library: sound and URL
/// opening through SDL on a device (AndroidMain.cpp), silent stand-ins in the host JVM's test.
struct DeviceParts {
    std::unique_ptr<engine::Audio> audio;
    std::unique_ptr<engine::UrlOpener> urls;
    /// Holds every sound where it stands (true: another app has the audio focus) or lets it
    /// go on (false); while held, new effects are dropped and new music waits. May be empty.
    std::function<void(bool held)> holdSound;
};
/// Defined once in each build of the library.
DeviceParts makeDeviceParts(engine::AssetSource& assets);

/// The native side of the Android activity. It starts the game through the same launch path
/// and application object as the desktop and the sim (launchGame, AppDelegate), hands it the
/// activity's pause and resume, back key and touches, and runs one frame whenever the host
/// asks (its GL thread): the host's frame loop is the only one.
///
/// Every entry may be called from any thread; one lock makes them take turns, so the game only
/// ever runs on one thread at a time. An entry called from inside the game (a Java method the
/// game called calling back) is refused with a log line: the game is in the middle of a frame.
class AndroidGame {
public:
    AndroidGame();
    ~AndroidGame();
    AndroidGame(const AndroidGame&) = delete;
    AndroidGame& operator=(const AndroidGame&) = delete;

    /// Launches the game; a game already running is stopped first. Returns this start's
    /// number (never 0), which stop(number) takes; 0 (and a log line) for a view size that is
    /// not positive, and then nothing changes. `host` (not owned) stays in use until stop.
    std::uint64_t start(const AndroidStart& start, HostActivity* host);
    /// Flushes the settings and ends the game that start returned `started` for; a stop of
    /// an earlier start (the late onDestroy of an activity that was replaced) changes nothing.
    /// True when it ended the game.
    bool stop(std::uint64_t started);
    /// Ends whatever game runs (the library is unloaded, a test tears down).
    void stop();
    /// The activity went to the background: the application's background handler.
    void pause();
    /// The activity came back: the application's foreground handler.
    void resume();
    /// An Android key was released; the back key (KEYCODE_BACK, 4) reaches the game as its
    /// back key (6) at the next frame. Other keys mean nothing to the game.
    void keyReleased(int androidKeyCode);
    /// A touch of the single finger in view pixels (origin top-left), delivered at the next
    /// frame. `action` is the MotionEvent action: 0 down, 1 up, 2 move, 3 cancel; others are
    /// ignored, and so are coordinates that are not finite. The game shows in the largest 5:3
    /// box of the view (letterbox bars on the other sides: split screen, a tablet): positions
    /// are mapped through that box, and a touch that goes down on a bar is dropped to its end.
    void touch(int action, float x, float y);
    /// The view's size in pixels changed.
    void resize(int width, int height);
    /// The app lost (false) or regained (true) the audio focus: music and effects pause, and
    /// come back where they were. Kept across stop and start.
    void audioFocus(bool focused);
    /// Runs one frame of `seconds` (clamped to 0.25 s; not positive means one frame interval)
    /// and draws it through the frame sink; the caller shows it after this returns, outside
    /// the game's lock. False when no game runs.
    bool frame(float seconds);
    /// Runs `look` on this thread under the game's lock, between frames (probes and tests read
    /// the running game with it). False, without calling it, from inside the game.
    bool inspect(const std::function<void()>& look);
    /// Installs what draws the frames (null: nothing); not owned.
    void setFrameSink(FrameSink* sink);

    bool isRunning() const;

private:
    struct Running;
    /// Takes the lock, unless called from inside the game (then false and a log line).
    class Turn;
    void stopLocked();

    mutable std::mutex m_mutex;
    std::unique_ptr<Running> m_running;
    FrameSink* m_sink = nullptr;
    std::uint64_t m_started = 0;  // the running game's start number; 0 before the first
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    bool m_touchOnBars = false;  // the finger went down on a letterbox bar
    bool m_focused = true;
};

/// The one game of the process, which the JNI entry points drive.
AndroidGame& androidGame();

/// Android's KEYCODE_BACK and the game's back key.
constexpr int kAndroidKeyBack = 4;
constexpr int kGameKeyBack = 6;
