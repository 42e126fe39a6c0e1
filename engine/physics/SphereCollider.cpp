/*
 * Builds a sphere's Bullet shape, extents, closest points and triangles from one number, the
 * radius scaled by the largest absolute axis, so that they agree under uneven scale. Only the
 * Bullet shape is held to a minimum size.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/RoundMesh.h"

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;
}

void SphereCollider::set_radius(float r) {
    r = std::max(0.0f, r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

float SphereCollider::ScaledRadius(const glm::vec3& s) const {
    glm::vec3 a = glm::abs(s);
    return radius_ * std::max({a.x, a.y, a.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    return std::make_unique<btSphereShape>(std::max(kMinSize, ScaledRadius(scale)));
}

glm::vec3 SphereCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
    float r = ScaledRadius(scale);
    float l = glm::length(p);
    // When l exceeds r it is above zero, so the division is defined: r = 2 turns (0, 0, 5) into
    // (0, 0, 2).
    return l <= r ? p : p * (r / l);
}

void SphereCollider::LocalExtents(const glm::vec3& scale, glm::vec3& half) const { half = glm::vec3(ScaledRadius(scale)); }

void SphereCollider::LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& idx) const {
    shapes::RoundTriangles(ScaledRadius(scale), 0.0f, v, idx);
}

}  // namespace engine
