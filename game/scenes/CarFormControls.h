#pragma once
// Gives the scene's TransformationSpider its HUD pieces: the fold buttons (TransformBtn, RobotBtn),
// the two control groups, the car's fire button, the refill button, its two dialogues, the coin
// balance, the minimap and the health bar (which the car's health shows on too, so it carries
// over).
#include "game/scenes/GamePlayControls.h"

namespace engine {
class Engine;
}

namespace game {

void BindCarFormControls(engine::Engine& e, const GamePlayControls& controls);

}  // namespace game
