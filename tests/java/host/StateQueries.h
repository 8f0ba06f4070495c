#pragma once
// What the Java test host asks about the running game, answered from the desktop driver's state dump
// so that both drivers see one picture of the game, and kept small so that Java parses no JSON.
//
// Points are surface pixels of the host's surface: x from the left, y from the top, the way a phone
// reports touches.
//
// Threading: the game's thread only (the host's GL thread).
#include <optional>
#include <string>
#include <utility>

class StateQueries {
public:
    struct SurfacePoint {
        float x, y;
    };

    // The value at `pointer` (RFC 6901, "/profile/coins") as compact ASCII JSON; nothing when the dump has
    // no such value or the pointer is malformed.
    static std::optional<std::string> field(const std::string& pointer);
    // The centre of the `index`-th button with `selector` that a player can press now: visible, on
    // screen, enabled and in a dialog at rest. Nothing when there is none.
    static std::optional<SurfacePoint> buttonCentre(const std::string& selector, int index);
    // The surface pixels that button covers: its top-left and bottom-right corners.
    static std::optional<std::pair<SurfacePoint, SurfacePoint>> buttonBounds(const std::string& selector,
                                                                             int index);
    // A cell of the largest group of three or more touching pieces of one colour on the board (bombs
    // apart); nothing outside a round or on a board without one.
    static std::optional<SurfacePoint> largestGroupCell();
};
