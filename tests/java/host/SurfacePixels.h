#pragma once
// The picture on the Java test host's GL surface, as the test compares it: 0xAARRGGBB, rows from the
// top, the way a phone's screenshot reads.
//
// Threading: on the thread whose context holds the picture (the host's GL thread).
#include <cstdint>
#include <vector>

// The `width` × `height` pixels of the current context's surface. False when GL cannot read them.
bool readSurfacePixels(int width, int height, std::vector<std::uint32_t>& argb);
