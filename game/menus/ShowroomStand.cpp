/*
 * Sets the stand's local yaw in Start from the horizontal direction to FaceTowards, then advances
 * it in Update by DegreesPerSecond times the frame time.
 */
#include "game/menus/ShowroomStand.h"

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace game {

void ShowroomStand::Start() {
    engine::Transform* camera = FaceTowards.get();
    if (!camera) return;
    const glm::vec3 to = camera->position() - transform()->position();
    // Directly above or below, the target gives no horizontal direction, so the current angles
    // stay.
    if (to.x == 0 && to.z == 0) return;
    // Yaw about +Y turns +Z to (sin y, 0, cos y).
    transform()->set_localEulerAngles({0, glm::degrees(std::atan2(to.x, to.z)), 0});
}

void ShowroomStand::Update() {
    const float turn = DegreesPerSecond * static_cast<float>(engine().time().deltaTime());
    transform()->set_localEulerAngles({0, std::fmod(heading() + turn, 360.0f), 0});
}

float ShowroomStand::heading() const { return transform()->localEulerAngles().y; }

}  // namespace game
