/*
 * Chooses once per frame between arriving at a waypoint, attacking and walking on, tested in that
 * order; a robot whose current index has no waypoint only guards. RoboStop ties Update to the Rest
 * coroutine: Update sets it at the route's end and withholds new destinations until the coroutine
 * clears it.
 */
#include "game/actors/RobotMovementController.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "game/actors/EnemyShoot.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "plugins/weapons/Weapon.h"

namespace game {

void RobotMovementController::Play(const char* clip) {
    if (auto* anim = GetComponent<engine::Animation>()) anim->Play(clip);
}

void RobotMovementController::SetAgent(bool on) {
    if (engine::NavMeshAgent* a = NavAgent.get()) a->set_enabled(on);
}

void RobotMovementController::Attack(engine::GameObject& player) {
    attacking_ = true;
    const glm::vec3 to = player.transform()->position() - transform()->position();
    // Normalizing a zero vector gives NaN, so a player at the robot's own position leaves the
    // rotation unchanged.
    if (glm::length(to) > 1e-6f) transform()->set_rotation(engine::math::LookRotation(glm::normalize(to)));
    SetAgent(false);
    Play("Shoot");
    SetEnemyShoot(engine(), EnemyShoot::kShooting);
    if (weapons::Weapon* weapon = Weapon.get()) weapon->Launch();
}

void RobotMovementController::Update() {
    engine::GameObject* player = FindPlayer();
    if (!player) return;
    engine::GameObject* w = WayPoint(wayPointIndex);
    if (!w) {  // a guard without a route
        if (PlayerDistance < AttackRange) return Attack(*player);
        attacking_ = false;
        if (!Dead) Play("Idle");
        SetEnemyShoot(engine(), EnemyShoot::kPatrolling);
        return;
    }
    const float d = glm::distance(transform()->position(), w->transform()->position());

    if (d < Stop) {
        attacking_ = false;
        if (!lastWayPoint()) {
            ++wayPointIndex;
        } else {
            // The index returns to 0 before the rest, so the next lap starts at the first
            // waypoint.
            RoboStop = true;
            wayPointIndex = 0;
            SetAgent(false);
            Play("Idle");
            // Standing on the end of its route it arrives again every frame; one rest at a time.
            if (rest_.done()) rest_ = StartRoutine(Rest());
        }
        // Heads for the next waypoint at once, as the index has already moved on; a resting robot
        // gets no destination.
        if (!RoboStop)
            if (engine::NavMeshAgent* a = NavAgent.get())
                if (engine::GameObject* next = WayPoint(wayPointIndex)) a->SetDestination(next->transform()->position());
        return;  // never an attack while standing on a waypoint
    }
    if (PlayerDistance < AttackRange) return Attack(*player);
    attacking_ = false;
    SetAgent(true);
    // Out of range during a rest, the agent is enabled but gets no destination or Walk clip until
    // Rest clears RoboStop.
    if (!RoboStop) {
        if (engine::NavMeshAgent* a = NavAgent.get()) a->SetDestination(w->transform()->position());
        if (!Dead) Play("Walk");
    }
    SetEnemyShoot(engine(), EnemyShoot::kPatrolling);
}

engine::Routine RobotMovementController::Rest() {
    co_await engine::WaitForSeconds{kRestSeconds};
    RoboStop = false;
    SetAgent(true);
    if (!Dead) Play("Walk");
}

}  // namespace game
