package org.brackenwade.fishing;

import android.app.AlertDialog;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.media.AudioAttributes;
import android.media.AudioFocusRequest;
import android.media.AudioManager;
import android.os.Build;
import android.os.Bundle;
import android.util.DisplayMetrics;
import android.util.Log;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

import org.libsdl.app.SDLActivity;

/**
 * The host activity. SDL's activity (org.libsdl.app, from the SDL release the native side is
 * built with) owns the GL surface and the sound device and runs the native SDL_main, which
 * draws the game's frames on its own thread. This class tells the game what happens to the
 * activity: start and stop, pause and resume, the audio focus, the back key and the first
 * finger's touches. Its
 * static exitpopup is the exit confirmation the game asks for when the player presses back on
 * the main screen (class path "org/brackenwade/fishing/AppActivity" in the game's
 * configuration).
 */
public class AppActivity extends SDLActivity {
    private static final String TAG = "brackenwade";
    /** Game assets inside the APK, copied to the files folder where the native side reads them. */
    private static final String ASSET_FOLDER = "game";
    private static final String CONFIG_ASSET = "brackenwade.cfg";

    private static volatile AppActivity shown;

    /** Android 13 (API 33) brought the back callback; from then on it is the way back arrives. */
    private static final int BACK_CALLBACK_API = 33;

    private int finger = -1;  // pointer id of the finger the game follows, -1 for none
    private boolean nativeReady;  // libmain.so loaded: its methods may be called
    private long started;  // this instance's start of the game (0: none); its stop ends only that
    private final SoundFocus soundFocus = new SoundFocus();
    private final AudioManager.OnAudioFocusChangeListener focusListener = change -> {
        if (nativeReady) soundFocus.onFocusChange(change);
    };
    private AudioFocusRequest focusRequest;  // API 26 and later
    private OnBackInvokedCallback backCallback;  // API 33 and later

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);  // loads the libraries
        shown = this;
        DisplayMetrics metrics = getResources().getDisplayMetrics();
        try {
            String assets = copyAssets();
            started = NativeGame.start(metrics.widthPixels, metrics.heightPixels, getFilesDir().getAbsolutePath(),
                                       assets, readConfig());
            if (started == 0) Log.e(TAG, "the game did not start");
            nativeReady = true;
        } catch (UnsatisfiedLinkError e) {
            Log.e(TAG, "libmain.so is missing or stale", e);  // SDL's activity says so on screen
            return;
        }
        getWindow().getDecorView().addOnLayoutChangeListener(
            (view, left, top, right, bottom, oldLeft, oldTop, oldRight, oldBottom) -> {
                if (right - left != oldRight - oldLeft || bottom - top != oldBottom - oldTop) {
                    NativeGame.resize(right - left, bottom - top);
                }
            });
        if (Build.VERSION.SDK_INT >= BACK_CALLBACK_API) {
            // registered after SDL's activity: the latest callback of a priority is the one called
            backCallback = () -> NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
            getOnBackInvokedDispatcher().registerOnBackInvokedCallback(
                OnBackInvokedDispatcher.PRIORITY_DEFAULT, backCallback);
        }
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (!nativeReady) return;
        NativeGame.resume();
        requestSoundFocus();
    }

    @Override
    protected void onPause() {
        if (nativeReady) {
            abandonSoundFocus();
            NativeGame.pause();
        }
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        if (backCallback != null) {
            getOnBackInvokedDispatcher().unregisterOnBackInvokedCallback(backCallback);
            backCallback = null;
        }
        // a newer instance may have started its own game already (a quick relaunch after Quit):
        // this stop ends only the game this instance started
        if (nativeReady) NativeGame.stop(started);
        started = 0;
        if (shown == this) shown = null;
        super.onDestroy();
    }

    /** Asks for the audio focus for the game's music and effects, which wait until it comes. */
    @SuppressWarnings("deprecation")
    private void requestSoundFocus() {
        AudioManager audio = (AudioManager) getSystemService(AUDIO_SERVICE);
        if (audio == null) return;
        int result;
        if (Build.VERSION.SDK_INT >= 26) {
            AudioAttributes attributes = new AudioAttributes.Builder()
                .setUsage(AudioAttributes.USAGE_GAME)
                .setContentType(AudioAttributes.CONTENT_TYPE_MUSIC)
                .build();
            // a prompt that would duck us pauses us instead (SoundFocus holds the sound)
            focusRequest = new AudioFocusRequest.Builder(AudioManager.AUDIOFOCUS_GAIN)
                .setAudioAttributes(attributes)
                .setWillPauseWhenDucked(true)
                .setOnAudioFocusChangeListener(focusListener)
                .build();
            result = audio.requestAudioFocus(focusRequest);
        } else {
            result = audio.requestAudioFocus(focusListener, AudioManager.STREAM_MUSIC, AudioManager.AUDIOFOCUS_GAIN);
        }
        soundFocus.onRequestResult(result);
    }

    /** In the background SDL stops the sound device itself; the focus goes back to the others. */
    @SuppressWarnings("deprecation")
    private void abandonSoundFocus() {
        AudioManager audio = (AudioManager) getSystemService(AUDIO_SERVICE);
        if (audio == null) return;
        if (Build.VERSION.SDK_INT >= 26) {
            if (focusRequest != null) audio.abandonAudioFocusRequest(focusRequest);
            focusRequest = null;
        } else {
            audio.abandonAudioFocus(focusListener);
        }
    }

    /**
     * The back key goes to the game alone: it decides whether to leave (exitpopup). From API 33
     * it comes through the back callback (with the manifest's enableOnBackInvokedCallback the
     * key event no longer arrives); below it as KEYCODE_BACK, on release. A back key event seen
     * on API 33 or later is swallowed so that one press never counts twice.
     */
    @Override
    public boolean dispatchKeyEvent(KeyEvent event) {
        if (nativeReady && event.getKeyCode() == KeyEvent.KEYCODE_BACK) {
            if (Build.VERSION.SDK_INT < BACK_CALLBACK_API && event.getAction() == KeyEvent.ACTION_UP
                && !event.isCanceled()) {
                NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
            }
            return true;
        }
        return super.dispatchKeyEvent(event);
    }

    /** The first finger down is the game's until it lifts; view pixels, origin top-left. */
    @Override
    public boolean dispatchTouchEvent(MotionEvent event) {
        if (!nativeReady) return super.dispatchTouchEvent(event);
        int index = event.getActionIndex();
        switch (event.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
                finger = event.getPointerId(0);
                NativeGame.touch(NativeGame.TOUCH_DOWN, event.getX(0), event.getY(0));
                break;
            case MotionEvent.ACTION_MOVE: {
                int at = finger < 0 ? -1 : event.findPointerIndex(finger);
                if (at >= 0) NativeGame.touch(NativeGame.TOUCH_MOVE, event.getX(at), event.getY(at));
                break;
            }
            case MotionEvent.ACTION_POINTER_UP:
            case MotionEvent.ACTION_UP:
                if (event.getPointerId(index) == finger) {
                    NativeGame.touch(NativeGame.TOUCH_UP, event.getX(index), event.getY(index));
                    finger = -1;
                }
                break;
            case MotionEvent.ACTION_CANCEL:
                if (finger >= 0) NativeGame.touch(NativeGame.TOUCH_CANCEL, event.getX(0), event.getY(0));
                finger = -1;
                break;
            default:
                break;
        }
        return super.dispatchTouchEvent(event);
    }

    /**
     * The game asks whether to leave (the back key on the main screen); called on the game's
     * thread. Quit ends the activity (the game saves its settings as it stops); Stay goes back.
     */
    public static void exitpopup() {
        final AppActivity activity = shown;
        if (activity == null) return;
        activity.runOnUiThread(() -> {
            if (activity.isFinishing()) return;
            new AlertDialog.Builder(activity)
                .setTitle("Brackenwade")
                .setMessage("Leave the pond? Your progress is saved.")
                .setPositiveButton("Quit", (dialog, which) -> activity.finish())
                .setNegativeButton("Stay", null)
                .show();
        });
    }

    /** Copies the APK's game assets once per app version; returns the folder they are in. */
    private String copyAssets() {
        File target = new File(getFilesDir(), "assets");
        File stamp = new File(target, ".version");
        String version = appVersion();
        if (version.equals(readFile(stamp))) return target.getAbsolutePath();
        try {
            copyTree(getAssets(), ASSET_FOLDER, target);
            try (OutputStream out = new FileOutputStream(stamp)) {
                out.write(version.getBytes(StandardCharsets.UTF_8));
            }
        } catch (IOException e) {
            Log.e(TAG, "cannot copy the game's assets", e);
        }
        return target.getAbsolutePath();
    }

    private static void copyTree(AssetManager assets, String from, File to) throws IOException {
        String[] names = assets.list(from);
        if (names == null || names.length == 0) {
            try (InputStream in = assets.open(from); OutputStream out = new FileOutputStream(to)) {
                byte[] buffer = new byte[64 * 1024];
                for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
            }
            return;
        }
        if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
        for (String name : names) copyTree(assets, from + "/" + name, new File(to, name));
    }

    private String readConfig() {
        try (InputStream in = getAssets().open(CONFIG_ASSET)) {
            return new String(readAll(in), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return "";  // the built-in configuration
        }
    }

    private String appVersion() {
        try {
            PackageInfo info = getPackageManager().getPackageInfo(getPackageName(), 0);
            return info.versionName + "/" + info.lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    private static String readFile(File file) {
        try (InputStream in = new java.io.FileInputStream(file)) {
            return new String(readAll(in), StandardCharsets.UTF_8);
        } catch (IOException e) {
            return null;
        }
    }

    private static byte[] readAll(InputStream in) throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        byte[] buffer = new byte[8192];
        for (int n; (n = in.read(buffer)) > 0;) out.write(buffer, 0, n);
        return out.toByteArray();
    }
}
