#pragma once
// A simulated body. Its shape is the union of the solid colliders on its object and on
// descendants that have no body of their own. Dynamic bodies move their transform after each
// physics step; a transform moved by code moves the body with it (a teleport that keeps the
// velocity). Kinematic bodies follow their transform and push dynamic ones without being
// pushed. Forces added between steps act in the next step.
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Behaviour.h"

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace engine {

class Collider;
class Physics;

enum class ForceMode {
    Force,           // newtons, over the step (mass matters)
    Acceleration,    // metres per second squared, over the step (mass ignored)
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once (mass ignored)
};

namespace RigidbodyConstraints {
constexpr unsigned None = 0;
constexpr unsigned FreezePositionX = 1u << 1;
constexpr unsigned FreezePositionY = 1u << 2;
constexpr unsigned FreezePositionZ = 1u << 3;
constexpr unsigned FreezeRotationX = 1u << 4;
constexpr unsigned FreezeRotationY = 1u << 5;
constexpr unsigned FreezeRotationZ = 1u << 6;
constexpr unsigned FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
constexpr unsigned FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
constexpr unsigned FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

class Rigidbody : public Behaviour {
    ENGINE_TYPE(Rigidbody)
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void set_mass(float m);
    bool useGravity() const { return useGravity_; }
    void set_useGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    void set_isKinematic(bool on);
    float drag() const { return drag_; }
    void set_drag(float d);
    float angularDrag() const { return angularDrag_; }
    void set_angularDrag(float d);
    unsigned constraints() const { return constraints_; }
    void set_constraints(unsigned c);
    void set_freezeRotation(bool on);
    // Swept collision for fast bodies (projectiles), so they do not pass through thin walls.
    bool continuousCollision() const { return continuous_; }
    void set_continuousCollision(bool on);

    glm::vec3 velocity() const;
    void set_velocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void set_angularVelocity(const glm::vec3& w);
    glm::vec3 position() const;
    glm::quat rotation() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
    // Pushes away from `centre`, falling off linearly to nothing at `radius` (radius 0: no
    // fall-off). The push seems to come from `upwardsModifier` below the centre, lifting the
    // body. Bodies beyond the radius are not touched.
    void AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    bool inWorld() const { return body_ != nullptr; }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    btRigidBody* bulletBody() const { return body_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDetached() override;

private:
    friend class Physics;
    void ApplyFlags();     // gravity, kinematic, damping, locks onto the live body
    glm::vec3 LinearFactor() const;
    glm::vec3 AngularFactor() const;

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    unsigned constraints_ = RigidbodyConstraints::None;
    bool continuous_ = false;
    glm::vec3 velocity_{0.0f};         // kept while out of the world
    glm::vec3 angularVelocity_{0.0f};

    // world state, owned by Physics
    long sequence_ = -1;
    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> shape_;  // compound of the colliders, or empty
    std::vector<Collider*> colliders_;         // compound children in order
    glm::vec3 cachedPosition_{0.0f};
    glm::quat cachedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
