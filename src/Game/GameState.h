#pragma once
// The phases of a round. The values are fixed (the display's timelines, the pause menu and the dump
// use the numbers); 10-12 are not used.
enum GameState : int {
    GAME_STATE_POURING = 0,      // the board pours its pieces in; the board leaves it
    GAME_STATE_READY_START = 1,  // start "ready"
    GAME_STATE_READY = 2,        // "ready" running; the display leaves it
    GAME_STATE_READY_DONE = 3,
    GAME_STATE_GO_START = 4,  // start "go"
    GAME_STATE_GO = 5,        // "go" running; the display leaves it
    GAME_STATE_GO_DONE = 6,
    GAME_STATE_ABOUT_TO_PLAY = 7,
    GAME_STATE_PLAY = 8,  // taps count, hint timing runs
    GAME_STATE_TIME_UP = 9,
    GAME_STATE_TIME_UP_START = 13,    // start the time-up display
    GAME_STATE_TIME_UP_SHOWING = 14,  // time-up display running; the display leaves it
    GAME_STATE_FINISHED = 15,         // to the menu with the round's result
    GAME_STATE_NO_LIFE = 16,          // restart refused for lack of lives: to the life shop
    GAME_STATE_LEFT = 17,             // the player left for the main menu
};
