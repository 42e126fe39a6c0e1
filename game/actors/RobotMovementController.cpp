#include "game/actors/RobotMovementController.h"

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "plugins/weapons/Weapon.h"

namespace game {

namespace {
constexpr int kShooting = 10;
constexpr int kPatrolling = 0;
}  // namespace

engine::GameObject* RobotMovementController::WayPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(wayPoints.size())) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

void RobotMovementController::Play(const char* clip) {
    if (auto* anim = GetComponent<engine::Animation>()) anim->Play(clip);
}

void RobotMovementController::SetAgent(bool on) {
    if (engine::NavMeshAgent* a = NavAgent.get()) a->set_enabled(on);
}

void RobotMovementController::Start() {
    NavAgent = GetComponent<engine::NavMeshAgent>();
    if (engine::GameObject* w = WayPoint(wayPointIndex))
        if (NavAgent) NavAgent->SetDestination(w->transform()->position());
    thisTransform = transform();
    wayPointIndex = 0;
    Weapon = gameObject()->GetComponentInChildren<weapons::Weapon>();
}

void RobotMovementController::Update() {
    engine::GameObject* player = engine().FindWithTag("Player");
    if (!player) return;
    MyPlayer = player->transform();
    const glm::vec3 here = transform()->position();
    PlayerDistance = glm::distance(here, player->transform()->position());
    engine::GameObject* w = WayPoint(wayPointIndex);
    if (!w) return;
    const float d = glm::distance(here, w->transform()->position());

    if (d < Stop) {
        if (wayPointIndex < static_cast<int>(wayPoints.size()) - 1) {
            ++wayPointIndex;
        } else {
            RoboStop = true;
            wayPointIndex = 0;
            SetAgent(false);
            Play("Idle");
            // Standing on the end of its route it arrives again every frame; one rest at a time.
            if (rest_.done()) rest_ = StartRoutine(Rest());
        }
        if (!RoboStop)
            if (engine::NavMeshAgent* a = NavAgent.get())
                if (engine::GameObject* next = WayPoint(wayPointIndex)) a->SetDestination(next->transform()->position());
        return;  // never an attack while standing on a waypoint
    }
    if (PlayerDistance < AttackRange) {
        const glm::vec3 to = player->transform()->position() - here;
        if (glm::length(to) > 1e-6f) transform()->set_rotation(engine::math::LookRotation(glm::normalize(to)));
        SetAgent(false);
        Play("Shoot");
        engine().prefs().SetInt("EnemyShoot", kShooting);
        if (weapons::Weapon* weapon = Weapon.get()) weapon->Launch();
        return;
    }
    SetAgent(true);
    if (!RoboStop) {
        if (engine::NavMeshAgent* a = NavAgent.get()) a->SetDestination(w->transform()->position());
        if (!Dead) Play("Walk");
    }
    engine().prefs().SetInt("EnemyShoot", kPatrolling);
}

engine::Routine RobotMovementController::Rest() {
    co_await engine::WaitForSeconds{kRestSeconds};
    RoboStop = false;
    SetAgent(true);
    if (!Dead) Play("Walk");
}

}  // namespace game
