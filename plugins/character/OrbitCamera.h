#pragma once
// A free third-person camera that orbits a target.
//
// Every frame (LateUpdate, after the target has moved) the camera stands `distance` away from a
// pivot `targetHeight` above the target's origin, at its own yaw and pitch, and looks at the
// pivot, so the target is always in the middle of the view.
//   - Orbit: "Mouse X" turns the yaw, "Mouse Y" the pitch (degrees per axis unit: orbitSpeed);
//     a drag area drives them on the phone, the mouse on desktop. Pitch stays in
//     minimumPitch..maximumPitch (positive looks down).
//   - Zoom: "Mouse ScrollWheel" (forward zooms in) and a two-finger pinch on the free screen
//     (fingers that went down on no widget); distance stays in minimumDistance..maximumDistance.
//   - Obstacles: a sphere of `collisionRadius` swept from the pivot towards the camera against
//     `obstacleMask` pulls the camera in in front of the first obstacle; it returns to the wanted
//     distance as soon as the view is free.
// Init() puts the camera straight behind the target at the default pitch and distance; run it
// when switching to this camera so it starts where the player expects.
#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace plugins {

class OrbitCamera : public engine::Behaviour {
    ENGINE_TYPE(OrbitCamera)
    ENGINE_OPERATIONS(OrbitCamera, Init)
public:
    engine::Ref<engine::Transform> target;
    float targetHeight = 1.6f;
    float defaultDistance = 6.0f;
    float defaultPitch = 18.0f;
    float minimumDistance = 2.0f;
    float maximumDistance = 14.0f;
    float minimumPitch = -30.0f;
    float maximumPitch = 75.0f;
    float orbitSpeed = 3.0f;     // degrees per axis unit
    float wheelZoom = 10.0f;     // distance per axis unit of the wheel (1 per notch)
    float pinchZoom = 0.02f;     // distance per screen pixel the fingers close or spread
    float collisionRadius = 0.25f;
    unsigned obstacleMask = 1u << 0;  // scenery on the default layer; actors do not block

    void Init();

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }
    float distance() const { return distance_; }
    // Distance after the pull-in at obstacles, as placed last.
    float shownDistance() const { return shown_; }
    glm::vec3 pivot() const;

    void Awake() override;
    void LateUpdate() override;

private:
    void ReadInput();
    void Place();

    float yaw_ = 0.0f, pitch_ = 18.0f, distance_ = 6.0f, shown_ = 6.0f;
};

}  // namespace plugins
