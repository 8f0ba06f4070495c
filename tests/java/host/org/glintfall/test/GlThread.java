package org.glintfall.test;

import java.util.concurrent.Callable;
import java.util.concurrent.CancellationException;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.TimeoutException;
import java.util.concurrent.atomic.AtomicLong;
import org.glintfall.GameRenderer;

// The host's GL thread, as a phone's GL surface view runs it: the surface is made current here, the
// game is launched here, and every call into the game happens here. Other threads only queue work
// onto it; it runs the queue before each frame.
final class GlThread extends Thread {
    static final long FRAME_NANOS = 1_000_000_000L / 60;

    private final int width;
    private final int height;
    private final String assets;
    private final String writable;
    private final ConcurrentLinkedQueue<Runnable> queue = new ConcurrentLinkedQueue<>();
    private final AtomicLong frames = new AtomicLong();
    private volatile boolean stopRequested;
    private volatile boolean rendering = true;
    private volatile boolean ended;
    private volatile boolean running;
    private volatile String startFailure;
    private volatile Throwable failure;

    GlThread(int width, int height, String assets, String writable) {
        super("GLThread");
        setDaemon(true);
        this.width = width;
        this.height = height;
        this.assets = assets;
        this.writable = writable;
    }

    @Override
    public void run() {
        running = true;
        try {
            String error = TestSurface.create(width, height);
            if (error != null) {
                startFailure = "no GL surface: " + error;
                return;
            }
            if (!GameRenderer.nativeSetPaths(assets, writable, "en")) {
                startFailure = "nativeSetPaths refused the folders " + assets + " and " + writable;
                return;
            }
            // Bound on its own when the library loads: a refused address, then a real one, then none
            // (this road plays no round to its end, so nothing would be uploaded).
            if (GameRenderer.nativeSetRankServer("ftp://127.0.0.1/")
                    || !GameRenderer.nativeSetRankServer("http://127.0.0.1:9/")
                    || !GameRenderer.nativeSetRankServer("")) {
                startFailure = "nativeSetRankServer took a bad address or refused a good one";
                return;
            }
            GameRenderer.nativeInit(width, height);
            if (!GameRenderer.nativeSurfaceReady()) {
                startFailure = "the game did not launch on the surface (nativeSurfaceReady)";
                return;
            }
            GameRenderer.nativeOnSurfaceChanged(width, height);
            long next = System.nanoTime();
            while (!stopRequested) {
                runQueued();
                if (rendering) {
                    if (!GameRenderer.nativeRender()) {
                        ended = true;
                        break;
                    }
                    TestSurface.swap();
                    frames.incrementAndGet();
                }
                next += FRAME_NANOS;
                long wait = next - System.nanoTime();
                if (wait > 0) {
                    TimeUnit.NANOSECONDS.sleep(wait);
                } else {
                    // A slow frame does not make the next ones hurry to catch up.
                    next = System.nanoTime();
                }
            }
        } catch (Throwable thrown) {
            failure = thrown;
        } finally {
            running = false;
            TestSurface.destroy();
            // Whoever still waits for an answer learns that none comes.
            for (Runnable left; (left = queue.poll()) != null;) {
                if (left instanceof FutureTask) ((FutureTask<?>) left).cancel(false);
            }
        }
    }

    private void runQueued() {
        for (Runnable task; (task = queue.poll()) != null;) task.run();
    }

    void post(Runnable task) { queue.add(task); }

    // Runs `query` on the GL thread and waits (bounded) for its answer.
    <T> T call(String what, Callable<T> query) throws RoadFailure {
        if (!isAlive())
            throw new RoadFailure("\"" + what + "\" cannot be asked: the GL thread has stopped" + whyNot());
        FutureTask<T> task = new FutureTask<>(query);
        queue.add(task);
        try {
            return task.get(20, TimeUnit.SECONDS);
        } catch (TimeoutException e) {
            throw new RoadFailure("the GL thread did not answer \"" + what + "\" within 20 s" + whyNot());
        } catch (ExecutionException e) {
            throw new RoadFailure("\"" + what + "\" failed on the GL thread: " + e.getCause());
        } catch (InterruptedException | CancellationException e) {
            throw new RoadFailure("\"" + what + "\" got no answer: the GL thread stopped" + whyNot());
        }
    }

    // Waits (bounded) until `count` more frames were drawn.
    void awaitFrames(long count) throws RoadFailure {
        long target = frames.get() + count;
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(20);
        while (frames.get() < target) {
            if (!isAlive())
                throw new RoadFailure("the GL thread stopped while frames were awaited" + whyNot());
            if (System.nanoTime() > deadline)
                throw new RoadFailure(count + " frames did not come within 20 s");
            sleepBriefly();
        }
    }

    // Stops asking for frames while the activity is in the background; the queue still runs.
    void setRendering(boolean on) { rendering = on; }

    void requestStop() { stopRequested = true; }

    // Whether the game ended itself (nativeRender answered false).
    boolean gameEnded() { return ended; }

    boolean isRunning() { return running; }

    long frameCount() { return frames.get(); }

    String startFailure() { return startFailure; }

    Throwable failure() { return failure; }

    String whyNot() {
        if (startFailure != null) return " (" + startFailure + ")";
        if (failure != null) return " (" + failure + ")";
        if (ended) return " (the game ended: nativeRender answered false)";
        return "";
    }

    static void sleepBriefly() {
        try {
            Thread.sleep(5);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }
}
