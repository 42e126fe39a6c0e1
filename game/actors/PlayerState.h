#pragma once
// What the end-of-run report says about the player in the gameplay scene: the `player` object
// (form "robot" or "car", the body's name, position, yaw, health, dead, mode "ground" or "aim",
// grounded, crouching; in car form `speed`, metres a second) and `coins`. In car form it
// is the car's body that is reported. Outside the gameplay scene, or before a body is in play, it
// is an empty object.
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace game {

nlohmann::json PlayerState(engine::Engine& e);

}  // namespace game
