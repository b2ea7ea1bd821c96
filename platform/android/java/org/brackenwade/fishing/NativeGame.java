package org.brackenwade.fishing;

/**
 * The game's native side (libmain.so): what the host activity tells it. Each method may be
 * called from any thread; the native side lets one call at a time into the game. Frames run
 * only when the host asks for them (frame), from the thread that draws.
 */
public final class NativeGame {
    /** Android's KeyEvent.KEYCODE_BACK: the game's back key. */
    public static final int KEYCODE_BACK = 4;

    /** MotionEvent actions of the single finger the game follows. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_UP = 1;
    public static final int TOUCH_MOVE = 2;
    public static final int TOUCH_CANCEL = 3;

    private NativeGame() {}

    /**
     * Launches the game in a view of width x height pixels, with its settings in filesDir
     * ("settings.sqlite"), its pictures and sounds in assetsDir and the "key = value"
     * configuration text config ("" for the built-in one). A game already running is stopped
     * first. Returns this start's number for stop, 0 when the game did not start (a view size
     * that is not positive).
     */
    public static native long start(int width, int height, String filesDir, String assetsDir, String config);

    /**
     * Saves the settings and ends the game that start returned started for; the stop of an
     * earlier start (an old activity's late onDestroy) leaves a newer game running.
     */
    public static native void stop(long started);

    /** The activity went to the background: nothing of the game runs until resume. */
    public static native void pause();

    /** The activity came back. */
    public static native void resume();

    /** A key was released (Android key code); only KEYCODE_BACK means something. */
    public static native void keyReleased(int androidKeyCode);

    /** A touch of the first finger in view pixels, origin top-left. */
    public static native void touch(int action, float x, float y);

    /**
     * The view's size in pixels changed. The game keeps its 5:3 shape in the largest such box
     * of the view, with bars on the other sides; touches are mapped through that box.
     */
    public static native void resize(int width, int height);

    /** The app lost (false) or regained (true) the audio focus: the game's sound pauses or goes on. */
    public static native void audioFocus(boolean focused);

    /** Runs one frame of the given length in seconds; false when no game runs. */
    public static native boolean frame(float seconds);
}
