#pragma once
// The enemy robot: walks its route of waypoints on the navigation mesh, rests 10 seconds at the
// end of it, and whenever the player (the object tagged "Player") is within AttackRange while
// the robot is not standing on its current waypoint, it stops, faces the player and fires its
// weapon. The preference "EnemyShoot" is 10 while it attacks and 0 while it patrols. Clips:
// "Idle" at rest, "Walk" on the way, "Shoot" in a fight ("Death" is the target's own, when it is
// destroyed, which also switches this behaviour off and sets Dead).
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

class RobotMovementController : public engine::Behaviour {
    ENGINE_TYPE(RobotMovementController)
public:
    static constexpr float kRestSeconds = 10.0f;

    std::vector<engine::Ref<engine::GameObject>> wayPoints;
    engine::Ref<engine::Transform> thisTransform;
    engine::Ref<engine::Transform> MyPlayer;
    engine::Ref<weapons::Weapon> Weapon;
    float Stop = 1.0f;
    int wayPointIndex = 0;
    float AttackRange = 50.0f;
    float PlayerDistance = 0.0f;
    bool Dead = false;
    engine::Ref<engine::NavMeshAgent> NavAgent;
    bool RoboStop = false;

protected:
    void Start() override;
    void Update() override;

private:
    engine::GameObject* WayPoint(int index) const;
    void Play(const char* clip);
    void SetAgent(bool on);
    engine::Routine Rest();
    engine::RoutineHandle rest_;
};

}  // namespace game
