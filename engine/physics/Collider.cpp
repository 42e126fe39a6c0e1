/*
 * Carries a collider's settings into the physics world and answers world-space questions about its
 * shape. Changing a setting takes a registered collider out of Physics and adds it again, which
 * builds its shape anew; enabling and disabling add and remove it. The point and sphere queries
 * use ShapePose to move their input into the shape's frame and then ask a Local function that
 * subclasses supply or override. They read the transform directly, so they do not wait for Physics
 * to sync.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::set_center(const glm::vec3& c) {
    if (c == center_) return;
    center_ = c;
    ShapeChanged();
}

void Collider::set_isTrigger(bool t) {
    if (t == isTrigger_) return;
    isTrigger_ = t;
    ShapeChanged();
}

void Collider::set_material(const PhysicMaterial& m) {
    material_ = m;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // A collider outside the world needs nothing now: its shape is built from the current values
    // when it is next added.
    if (!registered_) return;
    Physics& p = engine().service<Physics>();
    p.RemoveCollider(this);
    p.AddCollider(this);
}

void Collider::OnEnable() { engine().service<Physics>().AddCollider(this); }

void Collider::OnDisable() {
    // With no Physics service to be found there is nothing to leave, so null is simply passed
    // over.
    if (auto* p = engine().findService<Physics>()) p->RemoveCollider(this);
}

void Collider::OnDetached() {
    if (auto* p = engine().findService<Physics>()) p->RemoveCollider(this);
}

void Collider::ShapePose(glm::vec3& position, glm::quat& rotation) const {
    position = transform()->TransformPoint(center_);
    rotation = transform()->rotation();
}

glm::vec3 Collider::worldCenter() const { return transform()->TransformPoint(center_); }

glm::vec3 Collider::ClosestPoint(const glm::vec3& world) const {
    glm::vec3 pos;
    glm::quat rot;
    ShapePose(pos, rot);
    // Only position and rotation are undone. The scale goes on to the Local functions instead,
    // because dividing it out would distort distances on a stretched shape.
    glm::vec3 local = glm::inverse(rot) * (world - pos);
    return pos + rot * LocalClosestPoint(local, transform()->lossyScale());
}

bool Collider::ContainsPoint(const glm::vec3& world) const {
    glm::vec3 pos;
    glm::quat rot;
    ShapePose(pos, rot);
    return LocalContains(glm::inverse(rot) * (world - pos), transform()->lossyScale());
}

bool Collider::OverlapsSphere(const glm::vec3& c, float r) const {
    glm::vec3 pos;
    glm::quat rot;
    ShapePose(pos, rot);
    return LocalOverlapsSphere(glm::inverse(rot) * (c - pos), r, transform()->lossyScale());
}

bool Collider::LocalContains(const glm::vec3& p, const glm::vec3& scale) const {
    // Relies on LocalClosestPoint returning the point itself when it is inside; the tolerance also
    // takes in points just outside the surface.
    return glm::length(LocalClosestPoint(p, scale) - p) < 1e-5f;
}

bool Collider::LocalOverlapsSphere(const glm::vec3& p, float r, const glm::vec3& scale) const {
    const glm::vec3 d = LocalClosestPoint(p, scale) - p;
    return glm::dot(d, d) <= r * r;
}

void Collider::GetBounds(glm::vec3& mn, glm::vec3& mx) const {
    glm::vec3 pos;
    glm::quat rot;
    ShapePose(pos, rot);
    glm::vec3 half;
    LocalExtents(transform()->lossyScale(), half);
    glm::mat3 m = glm::mat3_cast(rot);
    glm::vec3 ext(0.0f);
    // glm indexes columns first, so m[j][i] is how far local axis j reaches along world axis i.
    // Summing absolute values finds the farthest corner: half extents (2, 1, 0.5) turned 90
    // degrees about Z become (1, 2, 0.5).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ext[i] += std::abs(m[j][i]) * half[j];
    mn = pos - ext;
    mx = pos + ext;
}

void Collider::AppendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
    glm::vec3 pos;
    glm::quat rot;
    ShapePose(pos, rot);
    std::vector<glm::vec3> v;
    std::vector<int> idx;
    LocalTriangles(transform()->lossyScale(), v, idx);
    // Read before anything is appended, so the new indices count on from the meshes already in the
    // caller's list.
    const int base = static_cast<int>(vertices.size());
    for (auto& p : v) vertices.push_back(pos + rot * p);
    // Outward winding (counter-clockwise seen from outside), which the shapes are convex enough for.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        glm::vec3 a = v[static_cast<size_t>(idx[i])], b = v[static_cast<size_t>(idx[i + 1])],
                  c = v[static_cast<size_t>(idx[i + 2])];
        glm::vec3 n = glm::cross(b - a, c - a);
        // The local origin lies inside a convex shape, so a normal that points against the
        // triangle's centroid faces inward, and swapping two corners turns it round.
        bool flip = !WindsOwnTriangles() && glm::dot(n, (a + b + c) / 3.0f) < 0.0f;
        indices.push_back(base + idx[i]);
        indices.push_back(base + (flip ? idx[i + 2] : idx[i + 1]));
        indices.push_back(base + (flip ? idx[i + 1] : idx[i + 2]));
    }
}

}  // namespace engine
