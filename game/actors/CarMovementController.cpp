#include "game/actors/CarMovementController.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/actors/FlyingCarMovementController.h"
#include "plugins/weapons/Weapon.h"

namespace game {

engine::GameObject* CarMovementController::WayPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(wayPoints.size())) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

void CarMovementController::Start() {
    NavAgent = GetComponent<engine::NavMeshAgent>();
    if (engine::GameObject* w = WayPoint(wayPointIndex))
        if (NavAgent) NavAgent->SetDestination(w->transform()->position());
    thisTransform = transform();
    wayPointIndex = 0;
    Weapon = gameObject()->GetComponentInChildren<weapons::Weapon>();
}

void CarMovementController::Update() {
    engine::GameObject* player = engine().FindWithTag("Player");
    if (!player) return;
    MyPlayer = player->transform();
    const glm::vec3 here = transform()->position();
    PlayerDistance = glm::distance(here, player->transform()->position());
    engine::GameObject* w = WayPoint(wayPointIndex);
    if (!w) return;
    engine::NavMeshAgent* agent = NavAgent.get();
    if (glm::distance(here, w->transform()->position()) < Stop) {
        if (wayPointIndex < static_cast<int>(wayPoints.size()) - 1) {
            ++wayPointIndex;  // the next patrol frame heads there
        } else {
            wayPointIndex = 0;
            if (agent) {
                if (engine::GameObject* first = WayPoint(0)) agent->SetDestination(first->transform()->position());
                agent->speed = MoveSpeed;
                agent->set_velocity(glm::vec3(0.0f));
            }
        }
        return;
    }
    if (PlayerDistance < AttackRange) {
        weapons::Weapon* weapon = Weapon.get();
        if (weapon)
            TurnTurret(*weapon->transform(), here, player->transform()->position(),
                       static_cast<float>(engine().time().deltaTime()));
        if (agent) agent->set_enabled(false);
        engine().prefs().SetInt("EnemyShoot", 10);
        if (weapon) weapon->Launch();
        return;
    }
    if (agent) {
        agent->set_enabled(true);
        if (!CarStop) {
            agent->SetDestination(w->transform()->position());
            agent->speed = MoveSpeed;
        }
    }
    engine().prefs().SetInt("EnemyShoot", 0);
}

}  // namespace game
