/*
 * Derives a box's half extents from its size and the object's scale in LocalExtents, which the
 * Bullet shape, the closest point and the triangles all start from, so they agree on where the
 * surface lies.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;
}

void BoxCollider::set_size(const glm::vec3& s) {
    glm::vec3 c = glm::max(glm::abs(s), glm::vec3(0.0f));
    if (c == size_) return;
    size_ = c;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    glm::vec3 half;
    LocalExtents(scale, half);
    // A zero size or scale would hand Bullet a flat box. Only the Bullet shape gets this floor;
    // the local geometry keeps the zero.
    half = glm::max(half, glm::vec3(kMinSize));
    auto box = std::make_unique<btBoxShape>(bt::V(half));
    // Bullet keeps its margin inside the box; a thin slab needs a thinner one.
    box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

glm::vec3 BoxCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
    glm::vec3 half;
    LocalExtents(scale, half);
    return glm::clamp(p, -half, half);
}

void BoxCollider::LocalExtents(const glm::vec3& scale, glm::vec3& half) const { half = size_ * glm::abs(scale) * 0.5f; }

void BoxCollider::LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& idx) const {
    glm::vec3 h;
    LocalExtents(scale, h);
    // Bit 0 of the corner number picks +x, bit 1 +y and bit 2 +z, so corner 5 is (+x, -y, +z) and
    // face {1, 5, 7, 3} is the +x side.
    for (int i = 0; i < 8; ++i) v.push_back(glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) idx.insert(idx.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
}

}  // namespace engine
