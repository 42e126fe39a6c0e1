/*
 * Chooses one thing for the car each frame: move on from a reached waypoint, attack, or patrol.
 * Attack switches the navigation agent off, and the patrol branch switches it on again once the
 * player is out of range.
 */
#include "game/actors/CarMovementController.h"

#include "engine/core/Engine.h"
#include "game/actors/EnemyShoot.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/actors/FlyingCarMovementController.h"
#include "plugins/weapons/Weapon.h"

namespace game {

void CarMovementController::Attack(engine::GameObject& player) {
    attacking_ = true;
    weapons::Weapon* weapon = Weapon.get();
    if (weapon)
        TurnTurret(*weapon->transform(), transform()->position(), player.transform()->position(),
                   static_cast<float>(engine().time().deltaTime()));
    // Without this the agent would keep driving to its last destination during the fight.
    if (engine::NavMeshAgent* agent = NavAgent.get()) agent->set_enabled(false);
    SetEnemyShoot(engine(), EnemyShoot::kShooting);
    if (weapon) weapon->Launch();
}

void CarMovementController::Update() {
    engine::GameObject* player = FindPlayer();
    if (!player) return;
    engine::GameObject* w = WayPoint(wayPointIndex);
    engine::NavMeshAgent* agent = NavAgent.get();
    // Tested before the attack range, so a frame spent on a reached waypoint never fires.
    if (w && glm::distance(transform()->position(), w->transform()->position()) < Stop) {
        attacking_ = false;
        if (!lastWayPoint()) {
            ++wayPointIndex;  // the next patrol frame heads there
        } else {
            // Past the last waypoint the loop closes: with three points the index runs 0, 1, 2, 0.
            // The velocity is zeroed so the car does not carry its speed into the new leg.
            wayPointIndex = 0;
            if (agent) {
                if (engine::GameObject* first = WayPoint(0)) agent->SetDestination(first->transform()->position());
                agent->speed = MoveSpeed;
                agent->set_velocity(glm::vec3(0.0f));
            }
        }
        return;
    }
    if (PlayerDistance < AttackRange) return Attack(*player);
    attacking_ = false;
    if (agent) {
        agent->set_enabled(true);
        if (!CarStop && w) {
            agent->SetDestination(w->transform()->position());
            agent->speed = MoveSpeed;
        }
    }
    SetEnemyShoot(engine(), EnemyShoot::kPatrolling);
}

}  // namespace game
