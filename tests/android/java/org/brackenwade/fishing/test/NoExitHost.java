package org.brackenwade.fishing.test;

/** A host class without a static exitpopup "()V": one with an argument, one on instances. */
public final class NoExitHost {
    public static int calls;

    public static void exitpopup(int code) {
        calls++;
    }

    public void exitpopup() {
        calls++;
    }
}
