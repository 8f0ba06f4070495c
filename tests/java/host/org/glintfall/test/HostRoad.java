package org.glintfall.test;

import java.io.File;
import java.io.IOException;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.TimeUnit;
import org.glintfall.GameHost;
import org.glintfall.GameRenderer;
import org.glintfall.GameView;

// A first player's road through the game library, driven the way a phone's host drives it: a GL
// thread owns the surface and the frames, the UI thread (this one) queues touches and keys onto it
// and asks the game's state through it. The road: first launch, the version reward and the daily
// bonus claimed, the main menu (its picture held against the desktop's software renderer), the app
// sent to the background and back, a lost GL context, a round with taps on real groups, the Back key,
// the pause menu back to the main menu, the stored profile, and the quit confirmation ending the
// frames.
//
// Usage: HostRoad ASSETS WRITABLE REFERENCE.png OUTPUT_FOLDER. Exit code 0 only when every step held.
public final class HostRoad {
    private static final int WIDTH = 640;
    private static final int HEIGHT = 960;
    private static final int KEY_BACK = 4;
    private static final int KEY_VOLUME_UP = 24;
    // Pictures of one state from two renderers: at most this share of pixels may differ by more than
    // this many levels in a channel.
    private static final double PICTURE_LIMIT_PERCENT = 1.0;
    private static final int PICTURE_LEVELS = 8;
    private static final long WAIT_SECONDS = 20;
    private static final int TOUCH_ID = 0; // a phone's first finger

    private final GlThread gl;
    private final File writable;
    private final File reference;
    private final File output;

    private HostRoad(GlThread gl, File writable, File reference, File output) {
        this.gl = gl;
        this.writable = writable;
        this.reference = reference;
        this.output = output;
    }

    public static void main(String[] args) throws InterruptedException {
        if (args.length != 4) {
            System.out.println("usage: HostRoad ASSETS WRITABLE REFERENCE.png OUTPUT_FOLDER");
            System.exit(2);
        }
        // The host class loads the game library; the library's load hook binds the renderer's and the
        // view's natives, so they must be on the class path first (they are: this class names them).
        GameHost.takeCalls();
        System.loadLibrary("glintfall_test_surface");

        GlThread gl = new GlThread(WIDTH, HEIGHT, args[0], args[1]);
        HostRoad road = new HostRoad(gl, new File(args[1]), new File(args[2]), new File(args[3]));
        long started = System.nanoTime();
        gl.start();
        int code = 0;
        try {
            road.walk();
        } catch (RoadFailure | IOException failure) {
            System.out.println("FAIL: " + failure.getMessage());
            code = 1;
        } finally {
            gl.requestStop();
            gl.join(TimeUnit.SECONDS.toMillis(WAIT_SECONDS));
        }
        if (gl.failure() != null) {
            System.out.println("FAIL: the GL thread threw " + gl.failure());
            gl.failure().printStackTrace(System.out);
            code = 1;
        }
        System.out.printf("the road took %.1f s of the JVM's time%n", (System.nanoTime() - started) / 1e9);
        System.out.println(code == 0 ? "PASS: the host road" : "the host road FAILED");
        System.exit(code);
    }

    private void walk() throws RoadFailure, IOException {
        step("first launch: the game starts on the GL thread's surface");
        waitUntil("a scene on screen", () -> !"null".equals(field("/scene")));

        step("the version reward claimed");
        press("BtnPurcharseClearingcomfrn");
        step("the daily bonus claimed");
        press("btnClickedget");
        step("the main menu");
        waitForMainMenu();
        int coins = intField("/profile/coins");
        int lives = intField("/profile/lifes");
        System.out.println("  coins " + coins + ", lives " + lives);

        step("the main menu's picture against the desktop's software renderer");
        Picture menu = stillPicture("the main menu");
        menu.write(new File(output, "main-menu-jvm.png"));
        expectAlike("the main menu against " + reference.getName(), Picture.read(reference), menu);

        step("the app sent to the background and brought back");
        backgroundAndBack();

        step("the GL context lost and made anew");
        loseContext();
        Picture restored = stillPicture("the main menu after the new context");
        restored.write(new File(output, "main-menu-after-context-loss.png"));
        expectAlike("the main menu after the context loss against before", menu, restored);

        step("PLAY: the prop shop, then the round");
        press("BtnPalyGame");
        press("btnPalyClicked");
        waitUntil("the round in play (state 8)", () -> shows("/round/state", "8"));
        expect(intField("/profile/lifes") == lives - 1,
            "a round takes one life: " + lives + " before, " + field("/profile/lifes") + " now");

        step("touch arrays that do not line up: dropped, said once");
        gl.call("mismatched touch arrays", () -> {
            for (int i = 0; i < 3; ++i) {
                GameView.nativeTouchesMove(new int[] {1, 2}, new float[] {10}, new float[] {10, 20});
                GameView.nativeTouchesCancel(new int[] {1}, null, new float[] {10});
            }
            return null;
        });
        expect(shows("/round/state", "8"), "the round went on after the dropped touches");

        step("taps on real groups");
        tapGroups(4);

        step("Back during the round: the quit dialog");
        Boolean back = gl.call("nativeKeyDown(Back)", () -> GameView.nativeKeyDown(KEY_BACK));
        expect(back, "nativeKeyDown(4), Back, is the game's: it answered false");
        Boolean volume = gl.call("nativeKeyDown(Volume up)", () -> GameView.nativeKeyDown(KEY_VOLUME_UP));
        expect(!volume, "nativeKeyDown(24), Volume up, is the host's: it answered true");
        waitUntil("the quit dialog's buttons", () -> pressable("confirm") && pressable("cancel"));
        double frozen = numberField("/round/countdown");
        gl.awaitFrames(90);
        expect(numberField("/round/countdown") == frozen,
            "the quit dialog holds the round: the countdown went from " + frozen + " to "
                + field("/round/countdown"));
        press("cancel");
        waitUntil("the round running on after cancel", () -> numberField("/round/countdown") < frozen);

        step("the pause menu, then the main menu");
        press("pauseCallback");
        press("pauseMainMenuCallback");
        waitForMainMenu();

        step("the profile store after the road");
        checkProfile();

        step("the game's calls into the host came on the GL thread");
        checkUpcalls();

        step("Back on the main menu and the quit confirmed: the frames end");
        Boolean menuBack = gl.call("nativeKeyDown(Back)", () -> GameView.nativeKeyDown(KEY_BACK));
        expect(menuBack, "nativeKeyDown(4) on the main menu answered false");
        press("confirm");
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(WAIT_SECONDS);
        while (gl.isAlive() && System.nanoTime() < deadline) GlThread.sleepBriefly();
        expect(gl.gameEnded(), "after the quit confirmation nativeRender still answers true" + gl.whyNot());
    }

    // ---- the steps ---------------------------------------------------------------------------------

    private void waitForMainMenu() throws RoadFailure {
        waitUntil("the main menu (SplashMenuState, PLAY pressable)",
            () -> shows("/menuState", "\"SplashMenuState\"") && pressable("BtnPalyGame"));
    }

    private void backgroundAndBack() throws RoadFailure {
        // As a phone's view does: the renderer hears of the pause on its thread, then the frames stop.
        long before = gl.call("the pause", () -> {
            GameRenderer.nativeOnPause();
            gl.setRendering(false);
            return Long.parseLong(TestSurface.field("/frame"));
        });
        sleep(500);
        expect(longField("/frame") == before, "the game drew frames while in the background");
        gl.post(() -> {
            gl.setRendering(true);
            GameRenderer.nativeOnResume();
        });
        waitUntil("frames again after coming back", () -> longField("/frame") > before + 10);
        waitForMainMenu();
    }

    private void loseContext() throws RoadFailure {
        String error = gl.call("a new context", () -> {
            TestSurface.destroy();
            String made = TestSurface.create(WIDTH, HEIGHT);
            if (made != null) return made;
            GameRenderer.nativeInit(WIDTH, HEIGHT);
            GameRenderer.nativeOnSurfaceChanged(WIDTH, HEIGHT);
            return null;
        });
        if (error != null) throw new RoadFailure("no new GL surface: " + error);
    }

    private void tapGroups(int taps) throws RoadFailure {
        for (int i = 1; i <= taps; ++i) {
            int before = intField("/round/score");
            float[] cell = gl.call("the largest group", TestSurface::largestGroupCell);
            if (cell == null)
                throw new RoadFailure("tap " + i + ": the board has no group of three" + summary());
            tap(cell);
            // A chain's points reach the total when it breaks, 1.1 s after its last hit.
            waitUntil("tap " + i + " at (" + cell[0] + ", " + cell[1] + ") to score",
                () -> intField("/round/score") > before);
            System.out.println("  tap " + i + " at (" + cell[0] + ", " + cell[1] + "): score " + before
                + " -> " + field("/round/score"));
            waitUntil("the round still in play", () -> shows("/round/state", "8"));
        }
    }

    private void checkProfile() throws RoadFailure {
        File store = new File(writable, "UserDefault.sqlite");
        expect(store.isFile() && store.length() > 0, "the writable folder holds no profile store: " + store);
        // A fresh profile has no coins and no reward times; both rewards were claimed on the road.
        int coins = intField("/profile/coins");
        expect(coins > 0, "the claimed rewards left " + coins + " coins (fresh: 0)");
        expect(intField("/profile/last_award_ver") > 0, "the version reward is not booked in the profile");
        expect(intField("/profile/login_award_time") > 0, "the daily bonus is not booked in the profile");
        System.out.println("  " + store.getName() + " (" + store.length() + " bytes); coins " + coins
            + ", last_award_ver " + field("/profile/last_award_ver") + ", login_award_time "
            + field("/profile/login_award_time") + ", lifes " + field("/profile/lifes"));
    }

    private void checkUpcalls() throws RoadFailure {
        List<String> calls = Arrays.asList(GameHost.takeCalls());
        System.out.println("  the host was called: " + calls);
        expect(calls.contains("setBannerAdVisible true on GLThread"),
            "the main menu did not show the banner from the GL thread");
        expect(calls.contains("setBannerAdVisible false on GLThread"),
            "the round did not hide the banner from the GL thread");
        List<String> elsewhere = new ArrayList<>();
        for (String call : calls)
            if (call.contains(" on ") && !call.endsWith(" on GLThread")) elsewhere.add(call);
        expect(elsewhere.isEmpty(), "calls into the host off the GL thread: " + elsewhere);
    }

    // ---- the player's hands ------------------------------------------------------------------------

    // A finger down on the pixel and up again on it two frames later.
    private void tap(float[] point) throws RoadFailure {
        gl.post(() -> GameView.nativeTouchesBegin(TOUCH_ID, point[0], point[1]));
        gl.awaitFrames(2);
        gl.post(() -> GameView.nativeTouchesEnd(TOUCH_ID, point[0], point[1]));
    }

    // Waits for the button to be pressable and taps its centre.
    private void press(String selector) throws RoadFailure {
        float[][] centre = new float[1][];
        waitUntil("a pressable \"" + selector + "\"", () -> {
            centre[0] = gl.call("the button " + selector, () -> TestSurface.buttonCentre(selector, 0));
            return centre[0] != null;
        });
        tap(centre[0]);
    }

    // ---- what the game shows -----------------------------------------------------------------------

    private String field(String pointer) throws RoadFailure {
        String value = gl.call("the field " + pointer, () -> TestSurface.field(pointer));
        if (value == null) throw new RoadFailure("the state has no " + pointer + summary());
        return value;
    }

    // Whether the state holds `json` at `pointer` (a field that is not there yet holds nothing).
    private boolean shows(String pointer, String json) throws RoadFailure {
        return json.equals(gl.call("the field " + pointer, () -> TestSurface.field(pointer)));
    }

    private int intField(String pointer) throws RoadFailure { return (int) longField(pointer); }

    private long longField(String pointer) throws RoadFailure {
        String value = field(pointer);
        try {
            return Long.parseLong(value);
        } catch (NumberFormatException e) {
            throw new RoadFailure(pointer + " is " + value + ", not a number");
        }
    }

    private double numberField(String pointer) throws RoadFailure {
        String value = field(pointer);
        try {
            return Double.parseDouble(value);
        } catch (NumberFormatException e) {
            throw new RoadFailure(pointer + " is " + value + ", not a number");
        }
    }

    private boolean pressable(String selector) throws RoadFailure {
        return gl.call("the button " + selector, () -> TestSurface.buttonCentre(selector, 0)) != null;
    }

    private String summary() {
        try {
            String scene = gl.call("the scene", () -> TestSurface.field("/scene"));
            String state = gl.call("the menu state", () -> TestSurface.field("/menuState"));
            String round = gl.call("the round", () -> TestSurface.field("/round"));
            String buttons = gl.call("the buttons", () -> TestSurface.field("/buttons"));
            return "; the game shows scene " + scene + ", menu state " + state + ", round " + round
                + ", buttons " + buttons;
        } catch (RoadFailure unanswered) {
            return "; " + unanswered.getMessage();
        }
    }

    // Two reads a few frames apart that agree: nothing on screen moves any more.
    private Picture stillPicture(String what) throws RoadFailure {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(WAIT_SECONDS);
        Picture last = readPicture();
        while (System.nanoTime() < deadline) {
            gl.awaitFrames(5);
            Picture now = readPicture();
            if (now.sameAs(last)) return now;
            last = now;
        }
        throw new RoadFailure(what + " did not hold still within " + WAIT_SECONDS + " s");
    }

    private Picture readPicture() throws RoadFailure {
        int[] pixels = gl.call("the surface's pixels", TestSurface::readPixels);
        if (pixels == null) throw new RoadFailure("the surface's pixels cannot be read");
        return new Picture(WIDTH, HEIGHT, pixels);
    }

    private void expectAlike(String what, Picture expected, Picture actual) throws RoadFailure {
        Picture.Difference difference = expected.compare(actual, PICTURE_LEVELS);
        System.out.println("  " + what + ": " + difference.describe(PICTURE_LEVELS) + " (limit "
            + PICTURE_LIMIT_PERCENT + " %)");
        expect(difference.within(PICTURE_LIMIT_PERCENT),
            what + ": the pictures disagree (pictures in " + output + ")");
    }

    // ---- bookkeeping -------------------------------------------------------------------------------

    private interface Condition {
        boolean holds() throws RoadFailure;
    }

    private void waitUntil(String what, Condition condition) throws RoadFailure {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(WAIT_SECONDS);
        while (!condition.holds()) {
            if (System.nanoTime() > deadline)
                throw new RoadFailure("waited " + WAIT_SECONDS + " s for " + what + summary());
            gl.awaitFrames(2);
        }
    }

    private static void expect(boolean condition, String failure) throws RoadFailure {
        if (!condition) throw new RoadFailure(failure);
    }

    private static void step(String what) { System.out.println("step: " + what); }

    private static void sleep(long milliseconds) {
        try {
            Thread.sleep(milliseconds);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
