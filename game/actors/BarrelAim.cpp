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
    const float flat = std::hypot(local.x, local.z);
    const float want = std::clamp(glm::degrees(std::atan2(-local.y, flat)), lowest, highest);
    float now = t->localEulerAngles().x;
    if (now > 180.0f) now -= 360.0f;
    const float k = std::min(1.0f, turnRate * static_cast<float>(engine().time().deltaTime()));
    t->set_localRotation(engine::math::Euler(glm::vec3(now + (want - now) * k, 0.0f, 0.0f)));
}

}  // namespace game
