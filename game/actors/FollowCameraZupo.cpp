/*
 * Places a camera rig behind its target once the frame's updates are done. Awake settles the
 * target once, so Players and the chosen character must be set before it. LateUpdate then damps
 * the yaw, rotates the rig and derives the position from that new rotation; the spring's velocity
 * carries over between frames.
 */
#include "game/actors/FollowCameraZupo.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/session/GameManager.h"

namespace game {

namespace {

// The first camera among the rig and its children, depth first.
engine::Camera* FirstCamera(engine::Transform* t) {
    if (auto* c = t->gameObject()->GetComponent<engine::Camera>()) return c;
    for (engine::Transform* child : t->children())
        if (engine::Camera* c = FirstCamera(child)) return c;
    return nullptr;
}

// The critically damped spring on angles, stopping exactly at the target when it would pass it.
float DampYaw(float current, float target, float& velocity, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(smoothTime, 1e-4f);
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Unwraps the target next to the current angle: from 350 to 10 the goal becomes 370, a turn of
    // 20 degrees rather than 340.
    const float goal = current + engine::math::DeltaAngle(current, target);
    const float c = current - goal;
    const float k = (velocity + omega * c) * dt;
    velocity = (velocity - omega * k) * e;
    float result = goal + (c + k) * e;
    // True when the step has crossed the goal from either side; zeroing the velocity keeps the
    // next frame from swinging past.
    if ((goal - current > 0.0f) == (result > goal)) {
        result = goal;
        velocity = 0.0f;
    }
    return result;
}

}  // namespace

void FollowCameraZupo::Awake() {
    const int k = GameManager::Instance().CurrentPlayer;
    // CurrentPlayer counts from 1, so 1 picks Players[0]; a short list or an empty entry leaves
    // Target alone.
    if (k >= 1 && k <= 3 && k <= static_cast<int>(Players.size()) && Players[k - 1].get()) Target = Players[k - 1];
    target_ = Target.get() ? Target->transform() : nullptr;
}

void FollowCameraZupo::LateUpdate() {
    engine::Transform* t = target_.get();
    if (!t) return;
    if (engine::Camera* cam = FirstCamera(transform())) cam->fieldOfView = 60.0f;

    const float dt = static_cast<float>(engine().time().deltaTime());
    const float yaw = DampYaw(transform()->eulerAngles().y, t->eulerAngles().y, yVelocity_, smooth, dt);
    transform()->set_eulerAngles(glm::vec3(Angle, yaw, 0.0f));

    // Read after the rotation is set, so the rig backs away along this frame's view.
    const glm::vec3 dir = transform()->rotation() * glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 pivot = t->position() + glm::vec3(0.0f, height, 0.0f);
    float d = distance;
    engine::RaycastHit hit;
    if (lineOfSightMask != 0 &&
        engine().service<engine::Physics>().Raycast(pivot, dir, hit, distance, lineOfSightMask))
        d = hit.distance;
    transform()->set_position(pivot + dir * d);
}

}  // namespace game
