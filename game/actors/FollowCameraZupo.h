#pragma once
// The gameplay camera rig's follow behaviour: after every frame it trails the chosen robot from
// behind and above at a fixed pitch (`Angle`), turns towards the robot's heading with a critically
// damped spring (`smooth` seconds, the short way round), and stands closer when something on
// `lineOfSightMask` blocks the view from the pivot above the robot.
//
// The target is the body of the character chosen for the level (GameManager.CurrentPlayer 1 to 3
// picks from `Players`); any other choice keeps the scene's `Target`.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace game {

class FollowCameraZupo : public engine::Behaviour {
    ENGINE_TYPE(FollowCameraZupo)
public:
    engine::Ref<engine::GameObject> Target;
    float smooth = 0.3f;
    float distance = 5.0f;
    float height = 1.0f;
    float Angle = 20.0f;
    unsigned lineOfSightMask = 0;
    std::vector<engine::Ref<engine::GameObject>> Players;

    engine::Transform* target() const { return target_.get(); }
    float yVelocity() const { return yVelocity_; }

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> target_;
    float yVelocity_ = 0.0f;
};

}  // namespace game
