#pragma once
// Base of the collision shapes. A collider whose object (or an ancestor) has an active
// Rigidbody becomes part of that body; otherwise it is static. A trigger never blocks motion:
// it reports OnTriggerEnter when a collider attached to a rigid body starts to overlap it.
// Disabling a collider, or deactivating its object, takes it out of the world at once.
// Shape values (centre, size, radius, height, trigger flag) may change at run time.
//
// Scale: the object's lossy scale is baked into the shape (boxes per axis; spheres by the
// largest axis; capsules by their axis and the larger of the other two).
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class Physics;
class Rigidbody;

struct PhysicMaterial {
    float friction = 0.6f;
    float bounciness = 0.0f;
};

class Collider : public Behaviour {
public:
    Collider();
    ~Collider() override;

    glm::vec3 center() const { return center_; }
    void set_center(const glm::vec3& c);
    bool isTrigger() const { return isTrigger_; }
    void set_isTrigger(bool t);
    const PhysicMaterial& material() const { return material_; }
    void set_material(const PhysicMaterial& m);

    // The body this collider belongs to, or null when it is static (or not in the world).
    Rigidbody* attachedRigidbody() const { return body_; }
    bool inWorld() const { return registered_; }

    // World-space geometry, from the transform as it is now.
    glm::vec3 worldCenter() const;
    glm::vec3 ClosestPoint(const glm::vec3& worldPoint) const;  // the point itself when inside
    bool ContainsPoint(const glm::vec3& worldPoint) const;
    bool OverlapsSphere(const glm::vec3& centre, float radius) const;
    // Axis-aligned world bounds.
    void GetBounds(glm::vec3& min, glm::vec3& max) const;
    // A triangle mesh of the surface in world space (navigation and debugging).
    void AppendTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDetached() override;
    // Shape values changed: rebuild in the world.
    void ShapeChanged();

    // In the collider's local frame (centre already removed), with `scale` the lossy scale.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const = 0;
    virtual glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const = 0;
    virtual void LocalExtents(const glm::vec3& scale, glm::vec3& halfExtents) const = 0;
    virtual void LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& i) const = 0;
    // Inside and overlap tests in the local frame; by default from LocalClosestPoint. A shape
    // with a cheaper exact test (a heightfield) gives its own.
    virtual bool LocalContains(const glm::vec3& p, const glm::vec3& scale) const;
    virtual bool LocalOverlapsSphere(const glm::vec3& p, float radius, const glm::vec3& scale) const;
    // True when LocalTriangles already faces every triangle outwards (a shape that is not convex).
    virtual bool WindsOwnTriangles() const { return false; }

private:
    friend class Physics;
    friend class Rigidbody;
    // World pose of the shape: the object's position and rotation, moved by the scaled centre.
    void ShapePose(glm::vec3& position, glm::quat& rotation) const;

    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    PhysicMaterial material_;

    // world state, owned by Physics
    bool registered_ = false;
    long sequence_ = -1;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object when static or a trigger
    Rigidbody* body_ = nullptr;                   // when part of a body's compound
    int childIndex_ = -1;
    glm::vec3 cachedPosition_{0.0f}, cachedScale_{1.0f};
    glm::quat cachedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    unsigned long seenVersion_ = ~0ul;  // transform's world version when last taken in
    int group_ = 0;
};

}  // namespace engine
