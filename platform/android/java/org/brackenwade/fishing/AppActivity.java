package org.brackenwade.fishing;

import android.app.AlertDialog;
import android.content.pm.PackageInfo;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.util.DisplayMetrics;
import android.util.Log;
import android.view.KeyEvent;
import android.view.MotionEvent;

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
 * activity: start and stop, pause and resume, the back key and the first finger's touches. Its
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

    private int finger = -1;  // pointer id of the finger the game follows, -1 for none
    private boolean nativeReady;  // libmain.so loaded: its methods may be called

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
            if (!NativeGame.start(metrics.widthPixels, metrics.heightPixels, getFilesDir().getAbsolutePath(),
                                  assets, readConfig())) {
                Log.e(TAG, "the game did not start");
            }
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
    }

    @Override
    protected void onResume() {
        super.onResume();
        if (nativeReady) NativeGame.resume();
    }

    @Override
    protected void onPause() {
        if (nativeReady) NativeGame.pause();
        super.onPause();
    }

    @Override
    protected void onDestroy() {
        if (nativeReady) NativeGame.stop();
        if (shown == this) shown = null;
        super.onDestroy();
    }

    /** The back key goes to the game alone: it decides whether to leave (exitpopup). */
    @Override
    public boolean dispatchKeyEvent(KeyEvent event) {
        if (nativeReady && event.getKeyCode() == KeyEvent.KEYCODE_BACK) {
            if (event.getAction() == KeyEvent.ACTION_UP && !event.isCanceled()) {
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
