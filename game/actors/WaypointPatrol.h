#pragma once
// What the enemy robot and the enemy car have in common: a route of waypoints walked by a
// navigation-mesh agent, the player found every frame by the tag "Player", the distance to it, and
// the first weapon on the object or below it. At start the agent heads for the waypoint at
// wayPointIndex (the editor's choice of a first destination), after which the index restarts
// from 0. The derived behaviour decides, frame by frame, whether it arrives, attacks or patrols.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace weapons {
class Weapon;
}

namespace game {

class WaypointPatrol : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> wayPoints;
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::Transform> MyPlayer;
    engine::Ref<weapons::Weapon> Weapon;
    float Stop = 1.0f;
    int wayPointIndex = 0;
    float AttackRange = 50.0f;
    float PlayerDistance = 0.0f;
    engine::Ref<engine::NavMeshAgent> NavAgent;

    // Whether the last frame was spent fighting the player.
    bool attacking() const { return attacking_; }

protected:
    void Start() override;
    // The active object tagged "Player" (MyPlayer and PlayerDistance follow it), or null.
    engine::GameObject* FindPlayer();
    engine::GameObject* WayPoint(int index) const;
    bool lastWayPoint() const { return wayPointIndex >= static_cast<int>(wayPoints.size()) - 1; }
    bool attacking_ = false;
};

}  // namespace game
