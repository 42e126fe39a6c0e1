#pragma once
// A simple patroller: loops its waypoints on the navigation mesh and chases the chosen player
// transform while it is within AttackRange, returning to its current waypoint once the player
// is that far or farther. It never stops and never shoots. Which player transform is chased is
// one index for the whole class, set to 0 by every mover when it starts.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace game {

class MovetoWayPoint : public engine::Behaviour {
    ENGINE_TYPE(MovetoWayPoint)
public:
    std::vector<engine::Ref<engine::GameObject>> wayPoints;
    engine::Ref<engine::Transform> thisTransform;
    std::vector<engine::Ref<engine::Transform>> PlayerTransform;
    static inline int playerindex = 0;
    float Stop = 1.0f;
    int wayPointIndex = 0;
    float AttackRange = 50.0f;
    engine::Ref<engine::NavMeshAgent> NavAgent;

protected:
    void Start() override;
    void Update() override;

private:
    engine::GameObject* WayPoint(int index) const;
};

}  // namespace game
