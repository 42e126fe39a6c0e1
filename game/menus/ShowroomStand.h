#pragma once
// The character screen's turntable: when the screen starts, the stand turns the robots on it to
// face the camera (their +Z towards it, about the vertical axis), then turns them slowly, as a
// showroom does, so the player sees each robot from every side.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class ShowroomStand : public engine::Behaviour {
    ENGINE_TYPE(ShowroomStand)
public:
    // --- editor values ---
    engine::Ref<engine::Transform> FaceTowards;  // the camera
    float DegreesPerSecond = 12.0f;

    void Start() override;
    void Update() override;

    // The stand's heading, degrees in [0, 360).
    float heading() const;
};

}  // namespace game
