#pragma once
// Registers the builder of every scene of the build list with the engine.
namespace engine {
class SceneManager;
}

namespace game {

void RegisterScenes(engine::SceneManager& scenes);

}  // namespace game
