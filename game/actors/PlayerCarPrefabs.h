#pragma once
// The player's car form as the gameplay scene places it.
//
// Car "PlayerCars": the shared car body (car_body.glb) whose first child "Models" holds the three
// robots' car shells (car_1..3, all hidden; the fold shows robot k's), tagged "Player" on the
// Player layer; a CarController on a raycast vehicle with a wheel under each of the model's four
// wheels; health whose death loses the level (GameManager.GameLoose(0), once); the weapon, a
// rocket launcher at the body's "Muzzle" whose blasts hurt what they reach but never the player;
// and the engine's note rising with speed. It starts hidden. Without its model file it is the
// plain box car of the vehicle kit, so the game still plays.
//
// Camera "CarCamera": the chase camera on the car, drawn over the robot's camera, hidden.
//
// Transformation models "Transform1".."Transform3" (transform_k.glb): the robot's parts folding
// into its car, each with a state machine that plays "Reverse" (robot to car) or "Frwd" (car to
// robot) when that trigger is set and then holds the pose it ends in; all hidden.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
class Animator;
}

namespace vehicle {
class ChaseCamera;
}

namespace game {

// The car's collider box (width, height, length), in metres.
inline constexpr glm::vec3 kPlayerCarBody{1.7f, 0.8f, 3.6f};

struct PlayerCar {
    engine::GameObject* car = nullptr;
    vehicle::ChaseCamera* camera = nullptr;
    std::vector<engine::GameObject*> models;  // robot k's car shell at k - 1 (empty without the model file)
};
PlayerCar BuildPlayerCar(engine::Engine& e, int robots = 3);

// Robot k's transformation model (1-based), or nullptr when its file cannot be read.
engine::GameObject* BuildTransformationModel(engine::Engine& e, int k);

}  // namespace game
