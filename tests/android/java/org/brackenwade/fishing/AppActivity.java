package org.brackenwade.fishing;

/** The host activity as the JVM test plays it: exitpopup records each call. */
public final class AppActivity {
    public static int exitCalls;
    public static String exitThread;
    /** Runs inside exitpopup when set: a host that throws, or that calls the game back. */
    public static Runnable onExit;

    private AppActivity() {}

    public static void exitpopup() {
        exitCalls++;
        exitThread = Thread.currentThread().getName();
        if (onExit != null) onExit.run();
    }

    public static void reset() {
        exitCalls = 0;
        exitThread = null;
        onExit = null;
    }
}
