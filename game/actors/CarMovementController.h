#pragma once
// The enemy car: drives a loop of waypoints on the navigation mesh at MoveSpeed; when the
// player (tagged "Player") is within AttackRange and the car is not standing on its current
// waypoint, it stops, turns its turret (its weapon's transform) a frame's share towards the
// player about the vertical axis, and fires. "EnemyShoot" is 10 while it attacks, 0 while it
// patrols. A parked car (CarStop) never sets a new destination while patrolling; a car given no
// route at all is parked where it was put, and fights a player in range all the same.
#include "game/actors/WaypointPatrol.h"

namespace game {

class CarMovementController : public WaypointPatrol {
    ENGINE_TYPE(CarMovementController)
public:
    CarMovementController() { Stop = 2.0f; }

    float MoveSpeed = 6.5f;
    bool CarStop = false;

protected:
    void Update() override;

private:
    void Attack(engine::GameObject& player);
};

}  // namespace game
