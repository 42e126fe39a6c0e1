#pragma once
// Shuttles an object between two points at constant speed, each leg timed from its start on the
// game clock. The direction flips whenever the object stands exactly on an end point, which
// happens on the very first frame too: the first leg therefore runs opposite to `reverseMove`.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class UpDownMovement : public engine::Behaviour {
    ENGINE_TYPE(UpDownMovement)
public:
    float moveSpeed = 1.0f;
    engine::Ref<engine::GameObject> pointA;
    engine::Ref<engine::GameObject> pointB;
    bool reverseMove = false;
    engine::Ref<engine::Transform> objectToUse;
    bool moveThisObject = true;
    float startTime = 0.0f;
    float journeyLength = 0.0f;
    float distCovered = 0.0f;
    float fracJourney = 0.0f;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game
