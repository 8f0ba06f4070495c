package org.glintfall;

import java.util.ArrayList;
import java.util.List;

// A stand-in for the phone's host class: the eight methods the game calls record what they receive
// (with the calling thread's name where it matters), the store answers from a thread of its own (a
// purchase bought, or failed when a test says so), and the natives are the game library's, loaded from
// the path in "glintfall.library": the seven it exports and purchaseFailed, which it binds at load.
public final class GameHost {
    static {
        System.load(System.getProperty("glintfall.library"));
    }

    private static final List<String> calls = new ArrayList<>();
    private static Thread store;
    private static boolean storeFails;

    private static synchronized void record(String call) {
        calls.add(call);
    }

    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    public static synchronized void setStoreFails(boolean fails) {
        storeFails = fails;
    }

    public static void awaitStore() throws InterruptedException {
        Thread running;
        synchronized (GameHost.class) {
            running = store;
        }
        if (running != null) running.join();
    }

    public static void getMacAddress() {
        record("getMacAddress");
    }

    public static void postFreeLifeFullChargeNotification(int seconds) {
        record("postFreeLifeFullChargeNotification " + seconds);
    }

    public static void setBannerAdVisible(boolean visible) {
        record("setBannerAdVisible " + visible + " on " + Thread.currentThread().getName());
    }

    public static void buyItem(String productKey) {
        record("buyItem " + productKey);
        Thread purchase;
        synchronized (GameHost.class) {
            final boolean fails = storeFails;
            purchase = new Thread(() -> {
                if (fails) {
                    purchaseFailed(productKey);
                } else {
                    gotItem(productKey);
                }
            }, "store");
            store = purchase;
        }
        purchase.start();
    }

    public static void postMyScore(int score) {
        record("postMyScore " + score);
    }

    public static void getRankList() {
        record("getRankList");
        probe("getRankList");
    }

    public static void gotoVelmoraBoxPage(int page) {
        record("gotoVelmoraBoxPage " + page);
    }

    public static void postMyAchievement(String identifier) {
        record("postMyAchievement " + identifier);
    }

    public static native void JNIInit();
    public static native void gotItem(String productKey);
    public static native void finishFirstLogin();
    public static native void updateRankInfo();
    public static native void finishPostHighestScore();
    public static native void savegetMacAddress(String address);
    public static native void addMoney(int coins);
    public static native void purchaseFailed(String productKey);

    // Registered by the test program, not the library: lets a test look at the game's state from
    // inside a host method.
    static native void probe(String what);
}
