#pragma once
// The enumerations by which every part of the game names scenes, registered layers and loading
// targets.

enum SceneId { SCENE_FRONTEND = 0, SCENE_GAME = 1, SCENE_LOADING = 2, SCENE_HELP = 3, SCENE_COUNT = 4 };

enum LayerId {
    LAYER_MAIN_MENU = 0,
    LAYER_HELP = 1,
    LAYER_LOADING = 2,
    LAYER_GAME_BACKGROUND = 3,
    LAYER_DIAMOND = 4,
    LAYER_HUD = 5,
    LAYER_COUNT = 6
};

enum LoadingContent { LOADING_MENU = 0, LOADING_GAME = 1, LOADING_HELP = 2 };
