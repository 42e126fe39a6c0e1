#pragma once
// The PlayerSelection scene: the robot catalogue from characters.json with a display model per
// robot on a stand before the camera, the five attribute bars, the coin texts and price, the
// navigation, play, unlock, back and watch-video buttons, the unlock and not-enough-coins panels,
// the coin store panel, the quit dialog and the loading overlay.
namespace engine {
class Engine;
}

namespace game {

void BuildPlayerSelectionScene(engine::Engine& engine);

}  // namespace game
