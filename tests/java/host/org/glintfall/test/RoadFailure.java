package org.glintfall.test;

// A step of the road that did not go as a player would see it go.
final class RoadFailure extends Exception {
    private static final long serialVersionUID = 1L;

    RoadFailure(String message) { super(message); }
}
