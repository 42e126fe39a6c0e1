/*
 * Works out the pitch, and if wanted the yaw, from the barrel to the player in its parent's frame,
 * then blends the local rotation towards them. Without a parent it does nothing.
 */
#include "game/actors/BarrelAim.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "game/actors/PlayerLookup.h"
#include "engine/math/Euler.h"

namespace game {

void BarrelAim::LateUpdate() {
    engine::GameObject* player = FindPlayer(engine());
    engine::Transform* t = transform();
    if (!player || !t->parent()) return;
    const glm::vec3 aim = player->transform()->position() + glm::vec3(0.0f, chest, 0.0f);
    const glm::vec3 to = aim - t->position();
    if (glm::length(to) >= range || glm::length(to) < 1e-3f) return;
    // In the turret's frame, so only the barrel's own pitch changes.
    const glm::vec3 local = t->parent()->InverseTransformDirection(to);
    // A player 3 below and 4 ahead gives atan2(3, 4), about 37 degrees: positive pitch points
    // down.
    const float flat = std::hypot(local.x, local.z);
    const float pitch = std::clamp(glm::degrees(std::atan2(-local.y, flat)), lowest, highest);
    const float yaw = sideways ? std::clamp(glm::degrees(std::atan2(local.x, local.z)), -widest, widest) : 0.0f;
    glm::vec3 now = t->localEulerAngles();
    // Angles such as 350 become -10, so the blend takes the short way round.
    for (int i = 0; i < 2; ++i)
        if (now[i] > 180.0f) now[i] -= 360.0f;
    // At turnRate 4 a 0.02 s frame covers 0.08 of the angle; the cap stops a long frame from
    // overshooting.
    const float k = std::min(1.0f, turnRate * static_cast<float>(engine().time().deltaTime()));
    t->set_localRotation(engine::math::Euler(glm::vec3(now.x + (pitch - now.x) * k, now.y + (yaw - now.y) * k, 0.0f)));
}

}  // namespace game
