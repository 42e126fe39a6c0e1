#pragma once
// The walking robot's animation state machine: "Grounded" blends idle, walk and run by "Forward"
// (and leans by "Turn"), "Airborne" by "Jump" and "JumpLeg"; "OnGround" moves between them.
// The clips carry the root motion the motor turns into velocity: a walk of 1.6 m/s at
// Forward 0.5 and a run of 4.5 m/s at Forward 1. Robots loaded from model files bring their own
// clips; these keep a body without them walking.
#include <memory>

#include "engine/anim/AnimatorController.h"

namespace game {

std::shared_ptr<engine::AnimatorController> MakeWalkingRobotController();

}  // namespace game
