#pragma once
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
/// run but draw nothing.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    /// The renderer for one frame, or null to skip drawing it. `assets` lives until gameEnded().
    virtual engine::Renderer* beginFrame(engine::AssetSource& assets, engine::Size designSize) = 0;
    /// The frame is drawn: show it.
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

    /// Launches the game; a game already running is stopped first. False (and a log line) for a
    /// view size that is not positive; then nothing changes. `host` (not owned) stays in use
    /// until stop().
    bool start(const AndroidStart& start, HostActivity* host);
    /// Flushes the settings and ends the game; nothing runs until the next start.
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
    /// ignored, and so are coordinates that are not finite.
    void touch(int action, float x, float y);
    /// The view's size in pixels changed.
    void resize(int width, int height);
    /// Runs one frame of `seconds` (clamped to 0.25 s; not positive means one frame interval)
    /// and draws it through the frame sink. False when no game runs.
    bool frame(float seconds);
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
};

/// The one game of the process, which the JNI entry points drive.
AndroidGame& androidGame();

/// Android's KEYCODE_BACK and the game's back key.
constexpr int kAndroidKeyBack = 4;
constexpr int kGameKeyBack = 6;
