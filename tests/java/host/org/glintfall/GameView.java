package org.glintfall;

// The phone host's view as the game library meets it: touches in surface pixels (x from the left,
// y from the top) and keys, queued by the UI thread onto the GL thread and delivered there.
public final class GameView {
    private GameView() {}

    public static native void nativeTouchesBegin(int id, float x, float y);
    public static native void nativeTouchesEnd(int id, float x, float y);
    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);
    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);
    public static native boolean nativeKeyDown(int keyCode);
}
