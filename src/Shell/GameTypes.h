#pragma once
// The enumerations by which every part of the game names scenes, registered layers and loading
// targets. Each is fixed to int: the registries are asked about ids outside their tables and answer
// with nothing, and only an enumeration with a fixed type may hold such a value.

enum SceneId : int { SCENE_FRONTEND = 0, SCENE_GAME = 1, SCENE_LOADING = 2, SCENE_HELP = 3, SCENE_COUNT = 4 };

enum LayerId : int {
    LAYER_MAIN_MENU = 0,
    LAYER_HELP = 1,
    LAYER_LOADING = 2,
    LAYER_GAME_BACKGROUND = 3,
    LAYER_DIAMOND = 4,
    LAYER_HUD = 5,
    LAYER_COUNT = 6
};

enum LoadingContent : int { LOADING_MENU = 0, LOADING_GAME = 1, LOADING_HELP = 2 };
