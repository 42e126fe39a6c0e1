/*
 * Works out a capsule's geometry along a chosen local axis, all of it derived from Scaled, which
 * folds the object's scale into a radius and the half length of the inner segment. The shape,
 * closest point, extents and triangles each start from those two numbers. The setters clamp before
 * they compare, so a value that clamps to the current one causes no rebuild.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include "engine/physics/BulletMath.h"
#include "engine/physics/RoundMesh.h"

namespace engine {

namespace {
constexpr float kMinSize = 1e-4f;
}

void CapsuleCollider::set_radius(float r) {
    r = std::max(0.0f, r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::set_height(float h) {
    h = std::max(0.0f, h);
    if (h == height_) return;
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::set_direction(int axis) {
    axis = std::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}

// With radius 0.5, height 2, axis Y and scale (1, 3, 2), across is 2, so r is 1 and halfSegment is
// 2 * 3 / 2 - 1 = 2. A height that the two caps use up gives 0.
void CapsuleCollider::Scaled(const glm::vec3& scale, float& r, float& halfSegment) const {
    glm::vec3 a = glm::abs(scale);
    float along = a[direction_];
    float across = std::max(a[(direction_ + 1) % 3], a[(direction_ + 2) % 3]);
    r = radius_ * across;
    halfSegment = std::max(0.0f, height_ * along * 0.5f - r);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
    float r, hs;
    Scaled(scale, r, hs);
    r = std::max(r, kMinSize);
    if (hs <= 0.0f) return std::make_unique<btSphereShape>(r);
    // Bullet takes the distance between the cap centres here, not the total height.
    switch (direction_) {
        case 0: return std::make_unique<btCapsuleShapeX>(r, 2.0f * hs);
        case 2: return std::make_unique<btCapsuleShapeZ>(r, 2.0f * hs);
        default: return std::make_unique<btCapsuleShape>(r, 2.0f * hs);
    }
}

glm::vec3 CapsuleCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
    float r, hs;
    Scaled(scale, r, hs);
    glm::vec3 q(0.0f);
    q[direction_] = std::clamp(p[direction_], -hs, hs);
    glm::vec3 d = p - q;
    float l = glm::length(d);
    // Inside, p comes back unchanged; that branch also keeps l = 0 away from the division, since r
    // is never negative.
    return l <= r ? p : q + d * (r / l);
}

void CapsuleCollider::LocalExtents(const glm::vec3& scale, glm::vec3& half) const {
    float r, hs;
    Scaled(scale, r, hs);
    half = glm::vec3(r);
    half[direction_] = r + hs;
}

void CapsuleCollider::LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v,
                                     std::vector<int>& idx) const {
    float r, hs;
    Scaled(scale, r, hs);
    shapes::RoundTriangles(r, hs, v, idx);
    // Swapping two coordinates mirrors the mesh and reverses its winding; AppendTriangles turns
    // the triangles outward afterwards.
    if (direction_ != 1)
        for (auto& p : v) std::swap(p.y, p[direction_]);  // the Y-axis capsule laid along X or Z
}

}  // namespace engine
