package org.brackenwade.fishing.test;

/** Reads the running game (the test library's own natives). */
final class Probe {
    private Probe() {}

    /** Type name of the running screen ("MainScreen"), "" when none. */
    static native String screen();

    /** Bounding box of the named node in window points, origin bottom-left: x, y, w, h. */
    static native float[] box(String name);

    /** Seconds of frames the game has run. */
    static native double time();

    /** A stored int of the running game's settings; -1 when no game runs. */
    static native int storedInt(String key);

    /** Writes a stored int without flushing it. */
    static native void setStoredInt(String key, int value);

    /** Whether the running game's sound is held (the audio focus is elsewhere). */
    static native boolean soundHeld();

    /** Runs frames on a native thread the VM does not know; true when all ran. */
    static native boolean framesOnNativeThread(int count, float seconds);
}
