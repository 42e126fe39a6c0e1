#include "game/scenes/GameScenes.h"

#include "engine/core/SceneManager.h"
#include "game/scenes/SplashScene.h"

namespace game {

void RegisterScenes(engine::SceneManager& scenes) {
    scenes.Register("SplashScreen", &BuildSplashScene);
}

}  // namespace game
