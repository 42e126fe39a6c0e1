#pragma once
// The enemy robot: walks its route of waypoints on the navigation mesh, rests 10 seconds at the
// end of it, and whenever the player (the object tagged "Player") is within AttackRange while
// the robot is not standing on its current waypoint, it stops, faces the player and fires its
// weapon. The preference "EnemyShoot" is 10 while it attacks and 0 while it patrols. Clips:
// "Idle" at rest, "Walk" on the way, "Shoot" in a fight ("Death" is the target's own, when it is
// destroyed, which also switches this behaviour off and sets Dead).
//
// A robot given no route at all stands guard where it was put: it idles, and fights a player in
// range like a patrolling one (without waypoints it can never be standing on one).
#include "engine/core/Routine.h"
#include "game/actors/WaypointPatrol.h"

namespace game {

class RobotMovementController : public WaypointPatrol {
    ENGINE_TYPE(RobotMovementController)
public:
    static constexpr float kRestSeconds = 10.0f;

    bool Dead = false;
    bool RoboStop = false;

protected:
    void Update() override;

private:
    void Play(const char* clip);
    void SetAgent(bool on);
    void Attack(engine::GameObject& player);
    engine::Routine Rest();
    engine::RoutineHandle rest_;
};

}  // namespace game
