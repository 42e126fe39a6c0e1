#pragma once
// The walking robots' animation state machines.
//
// MakeRobotController builds one from a robot model's clips (see assets/models/README.md):
//   layer 0: "Grounded" blends Idle, Walk and Run by "Forward" and steps in place (the walk
//   without its root motion) by "Turn"; "Airborne" blends Jump and Fall by "Jump" (the vertical
//   speed); "Crouching" blends the crouch and the slower crouch-walk by "Forward" while "Crouch"
//   is on; "Stomp" and "Stomp2" play once
//   on their triggers, from any state, and go back to "Grounded". The walk and run carry the
//   root motion the motor turns into velocity.
//   layer 1 "UpperBody": "Aim" and "Shoot" on the torso and arms only (by "Aim" and "Shoot"),
//   so the legs go on walking underneath.
// The stomp clips call Damage (stomp 1) and Damage1 (stomp 2) with their blast's amount at the
// moment they hit the ground.
//
// MakeWalkingRobotController is the stand-in for a body without a model: the same states and
// parameters on clips that carry only root motion (a walk of 1.6 m/s at Forward 0.5 and a run of
// 4.5 m/s at Forward 1).
#include <memory>

#include "engine/anim/AnimatorController.h"
#include "engine/render/Model.h"

namespace game {

struct RobotStompTiming {
    static constexpr float kStompHit = 0.6f;    // seconds into Stomp: the foot lands
    static constexpr float kStomp2Hit = 0.72f;  // seconds into Stomp2: the fists land
    static constexpr float kStompDamage = 40.0f;
    static constexpr float kStomp2Damage = 60.0f;
};

std::shared_ptr<engine::AnimatorController> MakeRobotController(const engine::Model& model);
std::shared_ptr<engine::AnimatorController> MakeWalkingRobotController();

}  // namespace game
