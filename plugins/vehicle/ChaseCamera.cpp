/*
 * Keeps a camera trailing a car, with all the work in Place: LateUpdate calls it with the frame
 * time, Snap with zero time and easing off. Each call updates a smoothed flat heading, casts a ray
 * from the look point back towards the wanted spot, turns the result into a permitted distance,
 * then moves and aims the camera. Heading and distance carry over between calls, so a snap has to
 * reset both.
 */
#include "plugins/vehicle/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace vehicle {

namespace {
// The car's own body, wheels and anything it carries are never in the way.
bool IsPartOf(const engine::Collider* c, const engine::Transform* root) {
    if (!c) return false;
    for (const engine::Transform* x = c->transform(); x; x = x->parent())
        if (x == root) return true;
    return false;
}
}  // namespace

void ChaseCamera::Snap() { Place(0.0f, true); }

void ChaseCamera::LateUpdate() {
    Place(static_cast<float>(engine().time().deltaTime()), false);
}

void ChaseCamera::Place(float dt, bool snap) {
    engine::Transform* t = target.get();
    if (!t) return;
    const glm::vec3 pos = t->position();
    snap = snap || !placed_ || glm::distance(pos, lastTarget_) > snapDistance;
    lastTarget_ = pos;

    glm::vec3 flat = t->forward();
    flat.y = 0.0f;
    if (glm::length(flat) > 1e-3f) {
        flat = glm::normalize(flat);
        // The share of the gap closed depends on elapsed time: a step of 0.35 s with turnTime 0.35
        // closes about 63%, and two half steps end at the same fraction.
        const float k = snap || turnTime <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / turnTime);
        const glm::vec3 blended = heading_ + (flat - heading_) * k;
        // Opposite directions blended halfway cancel to almost zero, which cannot be normalised,
        // so the old heading stays for that frame.
        if (glm::length(blended) > 1e-3f) heading_ = glm::normalize(blended);
    }

    const glm::vec3 look = pos + glm::vec3(0.0f, lookHeight, 0.0f);
    glm::vec3 back = -heading_ * distance + glm::vec3(0.0f, height - lookHeight, 0.0f);
    const float wanted = glm::length(back);
    back /= wanted;

    // How far back the way is clear.
    float clear = wanted;
    auto& physics = engine().service<engine::Physics>();
    for (const engine::RaycastHit& hit : physics.RaycastAll(look, back, wanted + obstacleMargin, obstacleMask,
                                                            engine::QueryTriggerInteraction::Ignore)) {
        if (IsPartOf(hit.collider.get(), t)) continue;
        // With the defaults the camera wants to be about 7.23 back; a wall hit at 4.0 gives 3.7,
        // and one at 1.1 is held at minDistance, 1.0.
        clear = std::max(minDistance, hit.distance - obstacleMargin);
        break;
    }
    pulledIn_ = clear < wanted;

    if (snap || !placed_) {
        current_ = clear;
    } else if (clear < current_) {
        current_ = clear;  // never let a wall come between
    } else {
        const float k = followTime <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / followTime);
        current_ += (clear - current_) * k;
    }

    const glm::vec3 goal = look + back * current_;
    glm::vec3 p = transform()->position();
    if (snap) {
        p = goal;
    } else {
        const float k = followTime <= 0.0f ? 1.0f : 1.0f - std::exp(-dt / followTime);
        p += (goal - p) * k;
        // Pulled in: no lag that would leave it behind the obstacle.
        if (pulledIn_ && glm::distance(p, look) > current_) p = look + glm::normalize(p - look) * current_;
    }
    transform()->set_position(p);
    transform()->LookAt(look);
    placed_ = true;
}

}  // namespace vehicle
