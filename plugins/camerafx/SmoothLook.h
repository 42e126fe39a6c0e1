#pragma once
// Turns its object from the look axes ("Mouse X", "Mouse Y": a drag area on the phone, the mouse
// on desktop) while enabled. Angles accumulate from a base rotation: yaw about the world's up
// axis, pitch about the object's right axis, pitch held within minimumPitch..maximumPitch
// (degrees, positive looks down). The object's world rotation becomes the base turned by the yaw
// about the world's up and pitched about its own right axis, written in Update, so an object carried by a parent that turns after it (a robot that turns to face where
// its camera looks) does not feed back into the look.
//
// `smoothTime` eases the shown angles towards the accumulated ones (0: follow at once); the ease
// runs on real time, so looking around still works while the game is paused.
//
// Reset() takes the object's current world rotation as the new base and clears the accumulated
// and shown angles: the view does not jump when the component is switched on again.
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"

namespace plugins {

class SmoothLook : public engine::Behaviour {
    ENGINE_TYPE(SmoothLook)
    ENGINE_OPERATIONS(SmoothLook, Reset)
public:
    std::string xAxis = "Mouse X";
    std::string yAxis = "Mouse Y";
    float sensitivityX = 4.0f;  // degrees per axis unit
    float sensitivityY = 4.0f;
    float minimumPitch = -60.0f;
    float maximumPitch = 60.0f;
    float smoothTime = 0.05f;

    void Reset();

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void Awake() override { Reset(); }
    void Update() override;

private:
    glm::quat base_{1.0f, 0.0f, 0.0f, 0.0f};
    float yaw_ = 0.0f, pitch_ = 0.0f;              // accumulated
    float shownYaw_ = 0.0f, shownPitch_ = 0.0f;    // eased
};

}  // namespace plugins
