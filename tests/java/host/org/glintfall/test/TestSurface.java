package org.glintfall.test;

// The test's own natives (library glintfall_test_surface, not the game's): the GL surface, its
// pixels, and the game's state. Every method on the GL thread only.
final class TestSurface {
    private TestSurface() {}

    // Makes an OpenGL ES 2 pbuffer context current on this thread. Null when made, else why not.
    static native String create(int width, int height);
    // Destroys the surface and its context with every GL object made in it.
    static native void destroy();
    static native boolean swap();
    // ARGB, rows from the top; null without a surface.
    static native int[] readPixels();

    // The dump's value at a JSON pointer ("/profile/coins") as compact JSON; null when absent.
    static native String field(String jsonPointer);
    // The surface pixel at the centre of a pressable button with that selector; null when none.
    static native float[] buttonCentre(String selector, int index);
    // {left, top, right, bottom} in surface pixels of that button; null when none.
    static native float[] buttonBounds(String selector, int index);
    // The surface pixel of a cell of the board's largest group; null outside a round or without one.
    static native float[] largestGroupCell();
}
