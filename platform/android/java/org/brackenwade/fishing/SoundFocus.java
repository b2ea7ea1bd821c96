package org.brackenwade.fishing;

/**
 * What the game hears of the audio focus. Any loss (another app's music, a call, a navigation
 * prompt) holds the game's music and effects where they are; a gain, or a granted request,
 * lets them go on. The codes are AudioManager's: this class uses no Android type, so that the
 * JVM test runs the very code the activity runs.
 */
public final class SoundFocus {
    /** AudioManager.AUDIOFOCUS_GAIN. */
    public static final int GAIN = 1;
    /** AudioManager.AUDIOFOCUS_LOSS: for good (another player started); asked again at resume. */
    public static final int LOSS = -1;
    /** AudioManager.AUDIOFOCUS_LOSS_TRANSIENT: for a while (a call). */
    public static final int LOSS_TRANSIENT = -2;
    /** AudioManager.AUDIOFOCUS_LOSS_TRANSIENT_CAN_DUCK: a short prompt; the game pauses rather than ducks. */
    public static final int LOSS_TRANSIENT_CAN_DUCK = -3;
    /** AudioManager.AUDIOFOCUS_REQUEST_GRANTED; FAILED (0) and DELAYED (2) leave the sound held. */
    public static final int REQUEST_GRANTED = 1;

    /** The listener's call: the focus changed. Other codes mean nothing to the game. */
    public void onFocusChange(int change) {
        if (change == GAIN) {
            NativeGame.audioFocus(true);
        } else if (change == LOSS || change == LOSS_TRANSIENT || change == LOSS_TRANSIENT_CAN_DUCK) {
            NativeGame.audioFocus(false);
        }
    }

    /** The answer to a focus request (the activity asks at every resume). */
    public void onRequestResult(int result) {
        NativeGame.audioFocus(result == REQUEST_GRANTED);
    }
}
