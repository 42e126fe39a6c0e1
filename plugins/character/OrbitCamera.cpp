/*
 * Keeps yaw, pitch and wanted distance as state, changes them from input and rebuilds the camera's
 * position and rotation from them in LateUpdate. Input is read before placing, so a drag shows in
 * the same frame. An obstacle shortens only the shown distance, so the player's zoom survives it.
 */
#include "plugins/character/OrbitCamera.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"

namespace plugins {

void OrbitCamera::Awake() {
    pitch_ = defaultPitch;
    distance_ = shown_ = defaultDistance;
}

glm::vec3 OrbitCamera::pivot() const {
    engine::Transform* t = target.get();
    return t ? t->position() + glm::vec3(0.0f, targetHeight, 0.0f) : glm::vec3(0.0f);
}

// The target's own yaw puts the camera behind it, because Place steps back along local -Z. Without
// a target the yaw stays as it was and Place does nothing.
void OrbitCamera::Init() {
    if (engine::Transform* t = target.get()) yaw_ = t->eulerAngles().y;
    pitch_ = defaultPitch;
    distance_ = engine::math::Clamp(defaultDistance, minimumDistance, maximumDistance);
    Place();
}

void OrbitCamera::LateUpdate() {
    if (!target.get()) return;
    ReadInput();
    Place();
}

void OrbitCamera::ReadInput() {
    auto& input = engine().service<engine::Input>();
    // Wrapping keeps the yaw from growing without end: 359 plus an axis value of 1 at speed 3
    // gives 362, stored as 2.
    yaw_ = engine::math::Repeat(yaw_ + input.GetAxis("Mouse X") * orbitSpeed, 360.0f);
    pitch_ = engine::math::Clamp(pitch_ - input.GetAxis("Mouse Y") * orbitSpeed, minimumPitch, maximumPitch);

    float zoom = input.GetAxis("Mouse ScrollWheel") * wheelZoom;
    std::vector<const engine::Touch*> free;
    for (const engine::Touch& t : input.touches())
        if (!t.overUI && t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled)
            free.push_back(&t);
    // Exactly two free fingers make a pinch; one or three leave the zoom to the wheel.
    if (free.size() == 2) {
        const float now = glm::distance(free[0]->position, free[1]->position);
        // Taking each finger's last movement off its position gives the gap one step earlier.
        // Spreading from 200 to 250 pixels adds 50 * 0.02 = 1 to the zoom, which brings the camera
        // 1 unit closer.
        const float before =
            glm::distance(free[0]->position - free[0]->deltaPosition, free[1]->position - free[1]->deltaPosition);
        zoom += (now - before) * pinchZoom;
    }
    distance_ = engine::math::Clamp(distance_ - zoom, minimumDistance, maximumDistance);
}

void OrbitCamera::Place() {
    if (!target.get()) return;
    const glm::vec3 p = pivot();
    const glm::vec3 dir = engine::math::Euler(pitch_, yaw_, 0.0f) * glm::vec3(0.0f, 0.0f, -1.0f);
    // Starting from the wanted distance means a clear sweep needs no further step.
    shown_ = distance_;
    engine::RaycastHit hit;
    auto& physics = engine().service<engine::Physics>();
    if (physics.SphereCast(p, collisionRadius, dir, hit, distance_, obstacleMask,
                           engine::QueryTriggerInteraction::Ignore))
        shown_ = std::max(0.0f, hit.distance);
    transform()->set_position(p + dir * shown_);
    transform()->LookAt(p);
}

}  // namespace plugins
