#pragma once
// The walkable geometry a navigation mesh is baked from: world-space triangles. Scenes add
// their static colliders (FromColliders) or describe the level directly (AddBox), which a
// scene builder can do in a prepare step of a background load, before the objects exist.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class Engine;
class Collider;

class NavMeshSources {
public:
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;  // three per triangle

    void AddTriangles(const std::vector<glm::vec3>& v, const std::vector<int>& idx);
    void AddBox(const glm::vec3& centre, const glm::vec3& size, const glm::quat& rotation = glm::quat(1, 0, 0, 0));
    void AddCollider(const Collider& c);
    // Every static collider in the engine's world: enabled, active, solid, without a rigid body.
    static NavMeshSources FromColliders(Engine& engine, unsigned layerMask = ~0u);

    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
};

}  // namespace engine
