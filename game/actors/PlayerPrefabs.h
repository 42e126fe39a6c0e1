#pragma once
// The player's pieces as the gameplay scene places them: a walking robot body and the robot's
// camera rig.
//
// Robot: tagged "Player" on the Player layer, a capsule 1.8 m high on a rigid body of 80 kg with
// its rotation locked, the walking state machine, the motor and its input reader, and a health
// component whose death loses the level (GameManager.GameLoose(0), once). It starts inactive; the
// gameplay controller switches on the chosen one at the level's spawn point.
//
// Camera rig "RoboCamera": the follow camera over the chosen robot (scenery on the default layer
// blocks its view), the smooth-look and shake components the aim mode uses (look off), and the
// free orbit camera (off) that its aim camera switch (AimCameraState) turns on; the camera itself is the first child of
// the rig's first child. Every robot's input reader moves relative to the rig.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"

namespace game {

engine::GameObject* BuildWalkingRobot(engine::Engine& e, const std::string& name,
                                      const std::shared_ptr<engine::Material>& paint);
engine::GameObject* BuildRobotCameraRig(engine::Engine& e, const std::vector<engine::GameObject*>& robots);

}  // namespace game
