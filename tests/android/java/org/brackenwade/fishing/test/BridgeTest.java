package org.brackenwade.fishing.test;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.Map;

import org.brackenwade.fishing.AppActivity;
import org.brackenwade.fishing.NativeGame;
import org.brackenwade.fishing.SoundFocus;

/**
 * Plays the host activity against the native library on this JVM: starts the game through
 * NativeGame, steps its frames, and checks what reaches the host class's exitpopup.
 *   java -Xcheck:jni -cp CLASSES org.brackenwade.fishing.test.BridgeTest LIBRARY ASSETS SCRATCH
 * Prints "PASS name" or "FAIL name: why" per case; exits 1 when any failed.
 */
public final class BridgeTest {
    private static final float FRAME = 1f / 60f;
    private static final float DESIGN_W = 1024f;
    private static final float DESIGN_H = 768f;

    private static String assets;
    private static Path scratch;
    /** The last start's number, which stop takes. */
    private static long started;

    private interface Case {
        void run() throws Exception;
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: BridgeTest LIBRARY ASSETS SCRATCH");
            System.exit(2);
        }
        System.load(new File(args[0]).getAbsolutePath());
        assets = args[1];
        scratch = Files.createDirectories(Paths.get(args[2]));

        Map<String, Case> cases = new LinkedHashMap<>();
        cases.put("start launches the game with its settings in the files folder", BridgeTest::startLaunches);
        cases.put("start refuses a view without size and runs nothing", BridgeTest::startRefusesNoSize);
        cases.put("back key on the main screen reaches exitpopup exactly once", BridgeTest::backKeyOnce);
        cases.put("back key on a thread the VM never saw reaches exitpopup", BridgeTest::backKeyNativeThread);
        cases.put("wrong host class path: the back key does nothing", BridgeTest::wrongClassPath);
        cases.put("host class without a static exitpopup ()V: the back key does nothing",
                  BridgeTest::missingMethod);
        cases.put("exitpopup that throws: the game goes on and calls it again", BridgeTest::throwingHost);
        cases.put("exitpopup calling the game back is refused, not deadlocked", BridgeTest::hostCallsBack);
        cases.put("pause stops the game where it stands and resume goes on from there", BridgeTest::pauseResume);
        cases.put("input while in the background is dropped", BridgeTest::backgroundInputDropped);
        cases.put("a touch in view pixels, origin top-left, presses the play button",
                  () -> touchPressesPlay(1280, 720, 0, 0));
        cases.put("after a resize a touch lands in the new view's pixels", () -> touchPressesPlay(1280, 720, 2400, 1080));
        cases.put("in a split-screen window a touch is mapped through the letterbox",
                  () -> touchPressesPlay(1280, 720, 1080, 1200));
        cases.put("stop saves the settings and the next start reads them back", BridgeTest::stopSavesSettings);
        cases.put("a late stop of an earlier start leaves the newer game running", BridgeTest::lateStop);
        cases.put("audio focus: a loss holds the sound, a gain lets it go, a start keeps it",
                  BridgeTest::audioFocus);

        int failed = 0;
        for (Map.Entry<String, Case> c : cases.entrySet()) {
            AppActivity.reset();
            NoExitHost.calls = 0;
            try {
                c.getValue().run();
                System.out.println("PASS " + c.getKey());
            } catch (Throwable t) {
                failed++;
                System.out.println("FAIL " + c.getKey() + ": " + t);
            } finally {
                NativeGame.stop(started);
            }
        }
        System.exit(failed == 0 ? 0 : 1);
    }

    // --- the cases ---

    private static void startLaunches() throws Exception {
        Path files = newFilesDir();
        check(start(1280, 720, files.toString(), assets, ""), "start returned false");
        check(Probe.screen().equals("SplaceScreen"), "first screen is " + Probe.screen());
        check(Files.size(files.resolve("settings.sqlite")) > 0, "no settings.sqlite in the files folder");
        check(Probe.storedInt("globleBomb") == 3, "first-launch bomb stock " + Probe.storedInt("globleBomb"));
        seconds(2.1);
        check(Probe.screen().equals("MainScreen"), "after the splash: " + Probe.screen());
    }

    private static void startRefusesNoSize() throws Exception {
        Path files = newFilesDir();
        check(!start(0, 720, files.toString(), assets, ""), "started in a 0 x 720 view");
        check(!start(1280, -1, files.toString(), assets, ""), "started in a 1280 x -1 view");
        check(!NativeGame.frame(FRAME), "a frame ran without a game");
        check(start(1280, 720, files.toString(), assets, ""), "a good start after the refusals failed");
        check(NativeGame.frame(FRAME), "no frame after a good start");
    }

    private static void backKeyOnce() throws Exception {
        startAtMainScreen("");
        NativeGame.keyReleased(24);  // volume up: not the back key
        frames(5);
        check(AppActivity.exitCalls == 0, "another key called exitpopup");
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        check(AppActivity.exitCalls == 0, "exitpopup called before the next frame");
        frames(1);
        check(AppActivity.exitCalls == 1, "exitpopup calls after the back key: " + AppActivity.exitCalls);
        frames(60);
        check(AppActivity.exitCalls == 1, "exitpopup calls a second later: " + AppActivity.exitCalls);
        check("main".equals(AppActivity.exitThread), "exitpopup ran on " + AppActivity.exitThread);
        check(Probe.screen().equals("MainScreen"), "the main screen left: " + Probe.screen());
    }

    private static void backKeyNativeThread() throws Exception {
        startAtMainScreen("");
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        check(Probe.framesOnNativeThread(1, FRAME), "the frame on the native thread did not run");
        check(AppActivity.exitCalls == 1, "exitpopup calls: " + AppActivity.exitCalls);
        check("brackenwade".equals(AppActivity.exitThread), "exitpopup ran on " + AppActivity.exitThread);
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            check(!t.getName().equals("brackenwade"), "the native thread is still attached to the VM");
        }
        check(Probe.framesOnNativeThread(30, FRAME), "frames on a second native thread did not run");
        check(AppActivity.exitCalls == 1, "exitpopup calls after more frames: " + AppActivity.exitCalls);
    }

    private static void wrongClassPath() throws Exception {
        startAtMainScreen("host_activity_class = org/brackenwade/fishing/NoSuchActivity\n");
        for (int i = 0; i < 3; ++i) {
            NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
            frames(10);
        }
        check(AppActivity.exitCalls == 0, "the configured path was ignored: exitpopup called");
        check(Probe.screen().equals("MainScreen"), "screen after the back keys: " + Probe.screen());
        tapDesignPoint("playButton", 1280, 720);
        seconds(1.6);
        check(Probe.screen().equals("LevelScene"), "the game stopped taking input: " + Probe.screen());
    }

    private static void missingMethod() throws Exception {
        startAtMainScreen("host_activity_class = org/brackenwade/fishing/test/NoExitHost\n");
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        frames(10);
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        frames(10);
        check(NoExitHost.calls == 0, "a method of another signature was called");
        check(AppActivity.exitCalls == 0, "the default host was called");
        check(Probe.screen().equals("MainScreen"), "screen after the back keys: " + Probe.screen());
        check(NativeGame.frame(FRAME), "the game stopped");
    }

    private static void throwingHost() throws Exception {
        startAtMainScreen("");
        AppActivity.onExit = () -> {
            throw new IllegalStateException("the exit dialog could not be shown");
        };
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        frames(1);
        check(AppActivity.exitCalls == 1, "exitpopup calls: " + AppActivity.exitCalls);
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        frames(1);
        check(AppActivity.exitCalls == 2, "exitpopup calls after a second back key: " + AppActivity.exitCalls);
        frames(30);
        check(Probe.screen().equals("MainScreen"), "screen: " + Probe.screen());
    }

    private static void hostCallsBack() throws Exception {
        startAtMainScreen("");
        final boolean[] frameInside = {true};
        AppActivity.onExit = () -> {
            frameInside[0] = NativeGame.frame(FRAME);
            NativeGame.stop(started);
            NativeGame.pause();
        };
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        frames(1);
        check(AppActivity.exitCalls == 1, "exitpopup calls: " + AppActivity.exitCalls);
        check(!frameInside[0], "a frame ran inside a frame");
        double before = Probe.time();
        frames(10);
        check(Probe.time() > before, "the stop or pause from inside the game took effect");
        check(Probe.screen().equals("MainScreen"), "screen: " + Probe.screen());
    }

    private static void pauseResume() throws Exception {
        check(start(1280, 720, newFilesDir().toString(), assets, ""), "start returned false");
        seconds(1.0);
        check(Probe.screen().equals("SplaceScreen"), "screen after 1 s: " + Probe.screen());
        NativeGame.pause();
        double paused = Probe.time();
        seconds(5.0);
        check(Probe.time() == paused, "time ran in the background: " + paused + " -> " + Probe.time());
        check(Probe.screen().equals("SplaceScreen"), "the splash moved on in the background");
        NativeGame.resume();
        seconds(0.8);
        check(Probe.screen().equals("SplaceScreen"), "the splash ended early after the resume");
        seconds(0.4);
        check(Probe.screen().equals("MainScreen"), "the splash's last second did not run: " + Probe.screen());
    }

    private static void backgroundInputDropped() throws Exception {
        startAtMainScreen("");
        NativeGame.pause();
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        frames(5);
        NativeGame.resume();
        frames(5);
        check(AppActivity.exitCalls == 0, "a back key from the background reached the game");
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        frames(1);
        check(AppActivity.exitCalls == 1, "the back key after resume: " + AppActivity.exitCalls);
    }

    private static void touchPressesPlay(int width, int height, int resizedWidth, int resizedHeight)
            throws Exception {
        check(start(width, height, newFilesDir().toString(), assets, ""), "start returned false");
        seconds(2.1);
        check(Probe.screen().equals("MainScreen"), "not on the main screen: " + Probe.screen());
        int w = width;
        int h = height;
        if (resizedWidth > 0) {
            NativeGame.resize(resizedWidth, resizedHeight);
            w = resizedWidth;
            h = resizedHeight;
        }
        // neither a second finger nor a point that is not a number reaches the game
        NativeGame.touch(5, w / 2f, h / 2f);
        NativeGame.touch(NativeGame.TOUCH_DOWN, Float.NaN, Float.NaN);
        frames(1);
        tapDesignPoint("playButton", w, h);
        seconds(1.6);
        check(Probe.screen().equals("LevelScene"), "the play button was missed: " + Probe.screen());
    }

    private static void stopSavesSettings() throws Exception {
        Path files = newFilesDir();
        check(start(1280, 720, files.toString(), assets, ""), "start returned false");
        frames(1);
        Probe.setStoredInt("globleBomb", 7);
        NativeGame.stop(started);
        check(!NativeGame.frame(FRAME), "a frame ran after stop");
        // the entries do nothing without a game
        NativeGame.pause();
        NativeGame.resume();
        NativeGame.keyReleased(NativeGame.KEYCODE_BACK);
        NativeGame.touch(NativeGame.TOUCH_DOWN, 10, 10);
        NativeGame.resize(800, 600);
        check(start(1280, 720, files.toString(), assets, ""), "the second start returned false");
        check(Probe.storedInt("globleBomb") == 7, "bomb stock after a restart: " + Probe.storedInt("globleBomb"));
    }

    private static void lateStop() throws Exception {
        check(start(1280, 720, newFilesDir().toString(), assets, ""), "the first start returned 0");
        long first = started;
        frames(5);
        // the activity was finished and launched again before the old one's onDestroy
        check(start(1280, 720, newFilesDir().toString(), assets, ""), "the second start returned 0");
        check(started != first, "both starts have the number " + first);
        frames(5);
        NativeGame.stop(first);
        check(NativeGame.frame(FRAME), "the old activity's stop ended the new game");
        seconds(2.1);
        check(Probe.screen().equals("MainScreen"), "the new game did not go on: " + Probe.screen());
        NativeGame.stop(0);
        check(NativeGame.frame(FRAME), "a stop of no start ended the game");
        NativeGame.stop(started);
        check(!NativeGame.frame(FRAME), "the new game's own stop did not end it");
    }

    private static void audioFocus() throws Exception {
        SoundFocus focus = new SoundFocus();
        check(start(1280, 720, newFilesDir().toString(), assets, ""), "start returned 0");
        focus.onRequestResult(SoundFocus.REQUEST_GRANTED);
        check(!Probe.soundHeld(), "the sound is held with the focus granted");
        int[] losses = {SoundFocus.LOSS_TRANSIENT, SoundFocus.LOSS_TRANSIENT_CAN_DUCK, SoundFocus.LOSS};
        for (int loss : losses) {
            focus.onFocusChange(loss);
            check(Probe.soundHeld(), "focus change " + loss + " left the sound playing");
            frames(5);
            focus.onFocusChange(SoundFocus.GAIN);
            check(!Probe.soundHeld(), "the gain after " + loss + " left the sound held");
        }
        focus.onFocusChange(SoundFocus.LOSS);
        focus.onFocusChange(12345);  // not a focus code: changes nothing
        check(Probe.soundHeld(), "an unknown code let the sound go");
        // a new start while another app holds the focus starts silent, and the gain frees it
        check(start(1280, 720, newFilesDir().toString(), assets, ""), "the second start returned 0");
        check(Probe.soundHeld(), "a start while the focus is elsewhere plays");
        focus.onRequestResult(0);  // AUDIOFOCUS_REQUEST_FAILED
        check(Probe.soundHeld(), "a failed request let the sound go");
        focus.onRequestResult(SoundFocus.REQUEST_GRANTED);
        check(!Probe.soundHeld(), "a granted request left the sound held");
    }

    // --- helpers ---

    /** Starts the game; false when start returned 0. Keeps the number for stop. */
    private static boolean start(int width, int height, String files, String assetsDir, String config) {
        long number = NativeGame.start(width, height, files, assetsDir, config);
        if (number != 0) started = number;
        return number != 0;
    }

    private static Path newFilesDir() throws Exception {
        return Files.createTempDirectory(scratch, "files");
    }

    private static void startAtMainScreen(String config) throws Exception {
        check(start(1280, 720, newFilesDir().toString(), assets, config), "start returned false");
        seconds(2.1);
        check(Probe.screen().equals("MainScreen"), "not on the main screen: " + Probe.screen());
    }

    /**
     * Taps the centre of a node, converted by hand from design points to view pixels: the game
     * shows in the largest centred 5:3 box of the view.
     */
    private static void tapDesignPoint(String node, int viewWidth, int viewHeight) {
        float[] box = Probe.box(node);
        check(box != null, "no node " + node);
        float cx = box[0] + box[2] / 2f;
        float cy = box[1] + box[3] / 2f;
        long w = viewWidth;
        long h = viewHeight;
        long boxW = w;
        long boxH = h;
        if (w * 3 > h * 5) {
            boxW = (h * 5 + 1) / 3;
        } else {
            boxH = (w * 3 + 2) / 5;
        }
        if (w - boxW <= 1) boxW = w;
        if (h - boxH <= 1) boxH = h;
        float left = (w - boxW) / 2;
        float top = (h - boxH) / 2;
        float x = left + cx * boxW / DESIGN_W;
        float y = top + (DESIGN_H - cy) * boxH / DESIGN_H;
        NativeGame.touch(NativeGame.TOUCH_DOWN, x, y);
        NativeGame.touch(NativeGame.TOUCH_UP, x, y);
    }

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) check(NativeGame.frame(FRAME), "a frame did not run");
    }

    private static void seconds(double s) {
        frames((int) Math.ceil(s * 60 - 1e-6));
    }

    private static void check(boolean ok, String why) {
        if (!ok) throw new AssertionError(why);
    }
}
