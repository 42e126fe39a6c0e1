#pragma once
// The enemy car: drives a loop of waypoints on the navigation mesh at MoveSpeed; when the
// player (tagged "Player") is within AttackRange and the car is not standing on its current
// waypoint, it stops, turns its turret (its weapon's transform) a frame's share towards the
// player about the vertical axis, and fires. "EnemyShoot" is 10 while it attacks, 0 while it
// patrols. A parked car (CarStop) never sets a new destination while patrolling.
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

class CarMovementController : public engine::Behaviour {
    ENGINE_TYPE(CarMovementController)
public:
    std::vector<engine::Ref<engine::GameObject>> wayPoints;
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::Transform> MyPlayer;
    engine::Ref<weapons::Weapon> Weapon;
    float Stop = 2.0f;
    int wayPointIndex = 0;
    float AttackRange = 50.0f;
    float PlayerDistance = 0.0f;
    float MoveSpeed = 6.5f;
    engine::Ref<engine::NavMeshAgent> NavAgent;
    bool CarStop = false;

protected:
    void Start() override;
    void Update() override;

private:
    engine::GameObject* WayPoint(int index) const;
};

}  // namespace game
