#pragma once
// The player's pieces as the gameplay scene places them: a walking robot body and the robot's
// camera rig.
//
// Robot: one of the robot models (assets/models/robot_k.glb: its root object is the body, its
// first child "CarSpot" where the car appears), tagged "Player" on the Player layer, a capsule
// fitted to the model's height on a rigid body of 80 kg with its rotation locked, the animation
// state machine built from the model's clips (RobotAnimation.h), the motor and its input reader,
// the combat layer wired to the model's torso, gun arm, gun and muzzle, its sounds (footsteps,
// gun, stomp) and stomp effects, and a health component whose death loses the level
// (GameManager.GameLoose(0), once). Without the model file the body is a capsule with a visor on
// stand-in clips, so a level still plays. It starts inactive; the gameplay controller switches on
// the chosen one at the level's spawn point.
//
// Camera rig "RoboCamera": the follow camera over the chosen robot (scenery on the default layer
// blocks its view), the smooth-look and shake components the aim mode uses (look off), and the
// free orbit camera (off) that its aim camera switch (AimCameraState) turns on; the camera itself
// is the first child of the rig's first child. Every robot's input reader moves relative to the rig.
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace game {

// `model` names a file under assets/models ("robot_1"); empty or missing: the stand-in capsule
// in `paint`.
engine::GameObject* BuildWalkingRobot(engine::Engine& e, const std::string& name,
                                      const std::shared_ptr<engine::Material>& paint, const std::string& model = {});
engine::GameObject* BuildRobotCameraRig(engine::Engine& e, const std::vector<engine::GameObject*>& robots);

}  // namespace game
