/*
 * Holds the route lookup, the agent's first destination and the player tracking that derived
 * patrols build on.
 */
#include "game/actors/WaypointPatrol.h"

#include "engine/core/Engine.h"
#include "game/actors/PlayerLookup.h"
#include "engine/nav/NavMeshAgent.h"
#include "plugins/weapons/Weapon.h"

namespace game {

engine::GameObject* WaypointPatrol::WayPoint(int index) const {
    // An index outside the route yields null, so an empty route simply gives the agent no
    // destination.
    if (index < 0 || index >= static_cast<int>(wayPoints.size())) return nullptr;
    return wayPoints[static_cast<size_t>(index)].get();
}

void WaypointPatrol::Start() {
    NavAgent = GetComponent<engine::NavMeshAgent>();
    // Must come before the index is reset below, or the chosen first destination would be lost.
    if (engine::GameObject* w = WayPoint(wayPointIndex))
        if (NavAgent) NavAgent->SetDestination(w->transform()->position());
    thisTransform = transform();
    wayPointIndex = 0;
    Weapon = gameObject()->GetComponentInChildren<weapons::Weapon>();
}

engine::GameObject* WaypointPatrol::FindPlayer() {
    engine::GameObject* player = game::FindPlayer(engine());
    // Without a player, MyPlayer and PlayerDistance keep their last values, so test the returned
    // pointer first.
    if (!player) return nullptr;
    MyPlayer = player->transform();
    PlayerDistance = glm::distance(transform()->position(), player->transform()->position());
    return player;
}

}  // namespace game
