#pragma once
// A car parked on a training level for anyone to take for a drive. The key `key` (or the
// operation "Toggle") gets in: the player's body is put aside, the car answers the driving axes
// and pedals, and its chase camera draws over the level's cameras. Toggling again gets out: the
// body comes back beside the car, and the car stands parked.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace vehicle {
class CarController;
}

namespace game {

class TestDrive : public engine::Behaviour {
    ENGINE_TYPE(TestDrive)
    ENGINE_OPERATIONS(TestDrive, Toggle)
public:
    engine::Ref<vehicle::CarController> car;
    engine::Ref<engine::Camera> camera;
    std::string key = "V";  // C is the robot's crouch

    void Toggle();
    bool driving() const { return driving_; }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::GameObject> body_;  // the player's body while it is put aside
    bool driving_ = false;
};

}  // namespace game
