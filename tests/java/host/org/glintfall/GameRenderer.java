package org.glintfall;

// The phone host's renderer as the game library meets it: the natives its GL thread calls. The
// library binds them when it loads, so this class must be visible to the loader that loads it.
public final class GameRenderer {
    private GameRenderer() {}

    public static native boolean nativeSetPaths(String assetDir, String writableDir, String language);
    public static native boolean nativeSetRankServer(String baseAddress);
    public static native void nativeInit(int width, int height);
    public static native boolean nativeSurfaceReady();
    public static native void nativeOnSurfaceChanged(int width, int height);
    public static native boolean nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
