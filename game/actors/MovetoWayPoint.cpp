/*
 * Picks a destination afresh on each update that has a current waypoint: arrival moves the index
 * on, else a near player is chased, else the waypoint is set again. No chase state is kept, so
 * losing the player resumes the route at once.
 */
#include "game/actors/MovetoWayPoint.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshAgent.h"

namespace game {

engine::GameObject* MovetoWayPoint::WayPoint(int index) const {
    if (index < 0 || index >= static_cast<int>(wayPoints.size())) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

void MovetoWayPoint::Start() {
    NavAgent = GetComponent<engine::NavMeshAgent>();
    thisTransform = transform();
    if (engine::GameObject* w = WayPoint(wayPointIndex))
        if (NavAgent) NavAgent->SetDestination(w->transform()->position());
    wayPointIndex = 0;
    playerindex = 0;
}

void MovetoWayPoint::Update() {
    engine::GameObject* w = WayPoint(wayPointIndex);
    if (!w) return;
    const glm::vec3 here = transform()->position();
    const float d = glm::distance(here, w->transform()->position());
    // Infinity stands for no player, so the chase test below fails and `chased` is never null
    // there.
    float p = INFINITY;
    engine::Transform* chased = nullptr;
    if (playerindex >= 0 && playerindex < static_cast<int>(PlayerTransform.size()))
        chased = PlayerTransform[static_cast<size_t>(playerindex)].get();
    if (chased) p = glm::distance(here, chased->position());
    engine::NavMeshAgent* agent = NavAgent.get();
    if (d < Stop) {
        // The waypoint found above proves the list isn't empty, so the modulo can't divide by
        // zero; with three waypoints, index 2 wraps to 0.
        wayPointIndex = (wayPointIndex + 1) % static_cast<int>(wayPoints.size());
        if (engine::GameObject* next = WayPoint(wayPointIndex))
            if (agent) agent->SetDestination(next->transform()->position());
    } else if (p < AttackRange) {
        if (agent) agent->SetDestination(chased->position());
    } else if (agent) {
        agent->SetDestination(w->transform()->position());
    }
}

}  // namespace game
