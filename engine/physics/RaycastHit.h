#pragma once
// The result of a ray or sphere cast. It may be kept across frames: the collider is a weak
// reference and reads as null once the collider is gone. A miss resets the whole record.
#include <glm/glm.hpp>

#include "engine/core/Object.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;

    Rigidbody* rigidbody() const;
    Transform* transform() const;  // the body's transform when there is one, else the collider's
};

}  // namespace engine
