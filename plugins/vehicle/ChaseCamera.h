#pragma once
// Follows a car from behind and above: every frame (after the car has moved) it eases towards
// `distance` metres behind the target along its flat heading and `height` metres up, turning
// to look at a point `lookHeight` above the target. The ease is exponential with time constants
// `followTime` (position) and `turnTime` (heading), so the frame rate does not change the feel;
// the first frame, and any frame after the target jumped more than `snapDistance`, places the
// camera at once.
//
// Obstacles: a solid collider between the look point and where the camera wants to be pulls it
// in to just short of that collider at once (so walls never come between), and it eases back
// out when the way is clear. The target's own colliders are not obstacles.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace vehicle {

class ChaseCamera : public engine::Behaviour {
    ENGINE_TYPE(ChaseCamera)
public:
    engine::Ref<engine::Transform> target;
    float distance = 7.0f;
    float height = 2.8f;
    float lookHeight = 1.0f;
    float followTime = 0.15f;  // seconds
    float turnTime = 0.35f;
    float snapDistance = 25.0f;
    float obstacleMargin = 0.3f;
    float minDistance = 1.0f;
    unsigned obstacleMask = engine::layers::DefaultRaycastLayers;

    // Puts the camera where it wants to be, now.
    void Snap();
    // How far back from the look point it is now (shorter when pulled in).
    float currentDistance() const { return current_; }
    bool pulledIn() const { return pulledIn_; }

protected:
    void LateUpdate() override;

private:
    void Place(float dt, bool snap);

    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    glm::vec3 lastTarget_{0.0f};
    float current_ = 0.0f;
    bool placed_ = false;
    bool pulledIn_ = false;
};

}  // namespace vehicle
