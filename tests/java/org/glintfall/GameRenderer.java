package org.glintfall;

// The renderer class as the first hosts declared it: the six natives from before the ones the library
// binds only where a host declares them. Never called here; the library's load hook binds what it finds.
public final class GameRenderer {
    private GameRenderer() {}

    public static native boolean nativeSetPaths(String assetDir, String writableDir, String language);
    public static native void nativeInit(int width, int height);
    public static native void nativeOnSurfaceChanged(int width, int height);
    public static native boolean nativeRender();
    public static native void nativeOnPause();
    public static native void nativeOnResume();
}
