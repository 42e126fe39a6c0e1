/*
 * Aims and fires an enemy's weapon at the player. Start caches the weapon found among the
 * children; Update looks the player up again every frame and goes on only inside the range. There
 * the turret turns first, then the fight is reported, then the weapon launches; without a weapon
 * the fight is still reported.
 */
#include "game/actors/FlyingCarMovementController.h"

#include "engine/core/Engine.h"
#include "game/actors/EnemyShoot.h"
#include "game/actors/PlayerLookup.h"
#include "engine/math/Euler.h"
#include "plugins/weapons/Weapon.h"

namespace game {

void TurnTurret(engine::Transform& turret, const glm::vec3& from, const glm::vec3& player, float dt) {
    glm::vec3 d = player - from;
    d.y = 0.0f;
    // A player straight above or below leaves no flat direction to normalise, so the turret keeps
    // its rotation.
    if (glm::length(d) < 1e-6f) return;
    const glm::quat target = engine::math::LookRotation(glm::normalize(d));
    glm::quat current = turret.rotation();
    // The shorter way round, as a normalised blend takes it.
    const glm::quat to = glm::dot(current, target) < 0.0f ? -target : target;
    // The frame time is the blend weight: at 0.02 s the result is 98% current rotation and 2%
    // target.
    turret.set_rotation(glm::normalize(current * (1.0f - dt) + to * dt));
}

void FlyingCarMovementController::Start() {
    thisTransform = transform();
    Weapon = gameObject()->GetComponentInChildren<weapons::Weapon>();
}

void FlyingCarMovementController::Update() {
    engine::GameObject* player = FindPlayer(engine());
    if (!player) return;
    MyPlayer = player->transform();
    PlayerDistance = glm::distance(transform()->position(), player->transform()->position());
    attacking_ = PlayerDistance < AttackRange;
    if (!attacking_) return;
    weapons::Weapon* weapon = Weapon.get();
    if (weapon)
        TurnTurret(*weapon->transform(), transform()->position(), player->transform()->position(),
                   static_cast<float>(engine().time().deltaTime()));
    SetEnemyShoot(engine(), EnemyShoot::kShooting);
    if (weapon) weapon->Launch();
}

}  // namespace game
