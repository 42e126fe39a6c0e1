/*
 * Gathers triangles from lists, boxes and colliders into one shared vertex and index array. Each
 * addition appends, so what was added before keeps its indices.
 */
#include "engine/nav/NavMeshSources.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

void NavMeshSources::AddTriangles(const std::vector<glm::vec3>& v, const std::vector<int>& idx) {
    // Incoming indices count from their own list's start; with 8 vertices already here, index 2
    // becomes 10.
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), v.begin(), v.end());
    for (int i : idx) indices.push_back(base + i);
}

void NavMeshSources::AddBox(const glm::vec3& c, const glm::vec3& size, const glm::quat& r) {
    // A negative size would mirror the box and turn its faces inward, hence the abs.
    glm::vec3 h = glm::abs(size) * 0.5f;
    const int base = static_cast<int>(vertices.size());
    // The bits of i pick the corner's sides: 5 is binary 101, so +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        vertices.push_back(c + r * glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // Counter-clockwise seen from outside, so the top faces up.
    const int faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (auto& f : faces)
        for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) indices.push_back(base + k);
}

void NavMeshSources::AddCollider(const Collider& c) { c.AppendTriangles(vertices, indices); }

NavMeshSources NavMeshSources::FromColliders(Engine& engine, unsigned layerMask) {
    NavMeshSources s;
    Physics* p = engine.findService<Physics>();
    if (!p) return s;
    for (Collider* c : p->standaloneColliders()) {
        if (c->isTrigger() || c->attachedRigidbody()) continue;
        // The mask keeps the shift within the 32 bits of an unsigned.
        if (!(layerMask & (1u << (c->gameObject()->layer & 31)))) continue;
        s.AddCollider(*c);
    }
    return s;
}

}  // namespace engine
