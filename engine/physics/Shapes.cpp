// The three primitive colliders: their Bullet shapes and local geometry.
#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

namespace {

// Smallest half extent or radius handed to Bullet. Only the CreateShape methods apply it; extents,
// closest points and triangles keep the true size, down to zero.
constexpr float kMinSize = 1e-4f;

// A latitude-longitude sphere of radius r whose upper half is lifted by +h and lower by -h
// along Y (h = 0: a sphere; h > 0: a capsule).
void RoundTriangles(float r, float h, std::vector<glm::vec3>& v, std::vector<int>& idx) {
    // Indices start at 0 for the top pole, so v must be empty on entry. The result is 1 + 12 rows
    // of 12 + 1 = 146 vertices and 288 triangles.
    const int rings = 6, segments = 12;  // rings per hemisphere
    v.push_back(glm::vec3(0, r + h, 0));
    for (int i = 1; i <= 2 * rings - 1; ++i) {
        float phi = math::kPi * static_cast<float>(i) / static_cast<float>(2 * rings);
        // Lifting moves the halves apart without changing their curve. With r = 1 and h = 2, row i
        // = 3 lies at 45 degrees, so y = 0.707 + 2 = 2.707.
        float y = std::cos(phi) * r + (i < rings ? h : i > rings ? -h : 0.0f);
        float rr = std::sin(phi) * r;
        if (i == rings) {
            // The equator, doubled so the straight part of a capsule has its own band.
            for (int s = 0; s < segments; ++s) {
                float th = 2.0f * math::kPi * static_cast<float>(s) / segments;
                v.push_back(glm::vec3(std::cos(th) * rr, h, std::sin(th) * rr));
            }
            // The loop above placed the upper equator row at h; this sends the shared loop below
            // to the lower one, replacing the y computed for i == rings.
            y = -h;
        }
        for (int s = 0; s < segments; ++s) {
            float th = 2.0f * math::kPi * static_cast<float>(s) / segments;
            v.push_back(glm::vec3(std::cos(th) * rr, y, std::sin(th) * rr));
        }
    }
    v.push_back(glm::vec3(0, -r - h, 0));
    const int ringCount = 2 * rings;  // rows of ring vertices, equator doubled
    const int last = static_cast<int>(v.size()) - 1;
    for (int s = 0; s < segments; ++s) {
        int s1 = (s + 1) % segments;
        idx.insert(idx.end(), {0, 1 + s, 1 + s1});
        // Eleven bands join the twelve rows, two triangles per segment. With h = 0 the two equator
        // rows coincide and the band between them has no area.
        for (int row = 0; row + 1 < ringCount; ++row) {
            int a = 1 + row * segments, b = 1 + (row + 1) * segments;
            idx.insert(idx.end(), {a + s, b + s, b + s1, a + s, b + s1, a + s1});
        }
        int lastRow = 1 + (ringCount - 1) * segments;
        idx.insert(idx.end(), {lastRow + s, last, lastRow + s1});
    }
}

}  // namespace

// ---------------------------------------------------------------- box

void BoxCollider::set_size(const glm::vec3& s) {
    glm::vec3 c = glm::max(glm::abs(s), glm::vec3(0.0f));
    if (c == size_) return;
    size_ = c;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    glm::vec3 half;
    LocalExtents(scale, half);
    // A flat box keeps some thickness: size.y = 0 gives a half height of 1e-4 here, and the margin
    // below becomes 0.5e-4.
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

// The absolute scale keeps half non-negative under mirroring, which the clamp in LocalClosestPoint
// needs since its lower bound is -half.
void BoxCollider::LocalExtents(const glm::vec3& scale, glm::vec3& half) const { half = size_ * glm::abs(scale) * 0.5f; }

void BoxCollider::LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& idx) const {
    glm::vec3 h;
    LocalExtents(scale, h);
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 is (+x, -y, +z). The faces
    // table relies on this numbering.
    for (int i = 0; i < 8; ++i) v.push_back(glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (auto& f : faces) idx.insert(idx.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
}

// ---------------------------------------------------------------- sphere

void SphereCollider::set_radius(float r) {
    r = std::max(0.0f, r);
    if (r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

float SphereCollider::ScaledRadius(const glm::vec3& s) const {
    glm::vec3 a = glm::abs(s);
    // The largest axis wins, as the shape stays a sphere under uneven scale: radius 0.5 and scale
    // (1, -3, 2) give 1.5.
    return radius_ * std::max({a.x, a.y, a.z});
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    return std::make_unique<btSphereShape>(std::max(kMinSize, ScaledRadius(scale)));
}

glm::vec3 SphereCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
    float r = ScaledRadius(scale);
    float l = glm::length(p);
    return l <= r ? p : p * (r / l);
}

void SphereCollider::LocalExtents(const glm::vec3& scale, glm::vec3& half) const { half = glm::vec3(ScaledRadius(scale)); }

void SphereCollider::LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& idx) const {
    RoundTriangles(ScaledRadius(scale), 0.0f, v, idx);
}

// ---------------------------------------------------------------- capsule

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
    // Kept in range because direction_ indexes vectors below: 0 is X, 1 is Y and 2 is Z.
    axis = std::clamp(axis, 0, 2);
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}

// Height counts the caps, so the radius is taken off half the height. For radius 0.5, height 2,
// direction Y and scale (1, 3, 2): r = 0.5 * 2 = 1 and halfSegment = 2 * 3 * 0.5 - 1 = 2. A
// capsule no longer than its diameter gets 0.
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
    // Without a straight part the capsule is a sphere. Otherwise Bullet takes the distance between
    // the cap centres, not the full height, hence 2 * hs.
    if (hs <= 0.0f) return std::make_unique<btSphereShape>(r);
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
    // q is the nearest point on the core segment, and the rest is the sphere test around q. With
    // direction Y, r = 1 and hs = 2, p = (0, 5, 0) gives q = (0, 2, 0) and the result (0, 3, 0).
    q[direction_] = std::clamp(p[direction_], -hs, hs);
    glm::vec3 d = p - q;
    float l = glm::length(d);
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
    RoundTriangles(r, hs, v, idx);
    if (direction_ != 1)
        for (auto& p : v) std::swap(p.y, p[direction_]);  // the Y-axis capsule laid along X or Z
}

}  // namespace engine
