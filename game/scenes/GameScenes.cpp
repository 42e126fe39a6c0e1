/*
 * Ties each scene name to the function that fills that scene.
 */
#include "game/scenes/GameScenes.h"

#include "engine/core/SceneManager.h"
#include "game/scenes/GamePlayScene.h"
#include "game/scenes/LevelSelectionScene.h"
#include "game/scenes/MainMenuScene.h"
#include "game/scenes/PlayerSelectionScene.h"
#include "game/scenes/SplashScene.h"

namespace game {

void RegisterScenes(engine::SceneManager& scenes) {
    scenes.Register("SplashScreen", &BuildSplashScene);
    scenes.Register("MainMenu", &BuildMainMenuScene);
    scenes.Register("LevelSelection", &BuildLevelSelectionScene);
    scenes.Register("PlayerSelection", &BuildPlayerSelectionScene);
    // The one entry that hands over a SceneBuilder object instead of filling the scene in one
    // call, because its load is spread over several prepare steps.
    scenes.Register("GamePlay", &MakeGamePlayScene);
}

}  // namespace game
