#pragma once
// What the library does when the host's renderer reports its drawing surface: the first time, the
// application object is made and run; after the drawing context was lost and made again, the drawing
// state is rebuilt and the come-to-foreground moment runs.
class RendererStart {
public:
    // `width` × `height`: the surface in pixels. False when the first launch failed.
    static bool onSurfaceReady(int width, int height);
    // Whether the application object exists (the first report has been handled).
    static bool hasLaunched();
    // Destroys the application object (tests; the host never unloads the library).
    static void reset();
};
