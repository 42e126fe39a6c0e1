#pragma once
// What OnCollisionEnter receives: the other object and where the contact is. Valid only for
// the length of the call.
#include <glm/glm.hpp>

namespace engine {

class GameObject;
class Collider;

struct Collision {
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 relativeVelocity{0.0f};
};

}  // namespace engine
