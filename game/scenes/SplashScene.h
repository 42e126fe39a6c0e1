#pragma once
// The SplashScreen scene: the splash controller, the logo, the fade cover and what has to exist
// before the first ad request.
namespace engine {
class Engine;
}

namespace game {

void BuildSplashScene(engine::Engine& engine);

}  // namespace game
