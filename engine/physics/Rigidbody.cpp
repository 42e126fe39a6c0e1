/*
 * Carries a component's settings over to its Bullet body, which exists only while Physics has the
 * component in its world. The setters for mass, gravity, drag and locks store the value and call
 * ApplyFlags, which writes the whole set to the body, or does nothing when there is none.
 * Velocities are stored and also written straight to a live dynamic body. Forces are not stored:
 * without a body, or on a kinematic one, they are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

namespace {
// Our drag slows by 1 / (1 + drag * dt) each step; Bullet damps by (1 - d)^dt.
float BulletDamping(float drag) {
    if (drag <= 0.0f) return 0.0f;
    const float dt = static_cast<float>(Time::kFixedDeltaTime);
    float perStep = 1.0f / (1.0f + drag * dt);
    // Solves (1 - d)^dt = perStep for d. With dt 0.02 and drag 1, perStep is 0.9804, its 50th
    // power 0.3715, and d 0.6285.
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}
}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() { engine().service<Physics>().AddBody(this); }

void Rigidbody::OnDisable() {
    if (auto* p = engine().findService<Physics>()) p->RemoveBody(this);
}

void Rigidbody::OnDetached() {
    if (auto* p = engine().findService<Physics>()) p->RemoveBody(this);
}

// Bullet multiplies motion by these factors, so 0 locks an axis and 1 leaves it free:
// FreezePositionY gives (1, 0, 1).
glm::vec3 Rigidbody::LinearFactor() const {
    using namespace RigidbodyConstraints;
    return glm::vec3(constraints_ & FreezePositionX ? 0.0f : 1.0f, constraints_ & FreezePositionY ? 0.0f : 1.0f,
                     constraints_ & FreezePositionZ ? 0.0f : 1.0f);
}

glm::vec3 Rigidbody::AngularFactor() const {
    using namespace RigidbodyConstraints;
    return glm::vec3(constraints_ & FreezeRotationX ? 0.0f : 1.0f, constraints_ & FreezeRotationY ? 0.0f : 1.0f,
                     constraints_ & FreezeRotationZ ? 0.0f : 1.0f);
}

void Rigidbody::ApplyFlags() {
    if (!body_) return;
    btRigidBody& b = *body_;
    if (isKinematic_) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setMassProps(0, btVector3(0, 0, 0));
        b.setActivationState(DISABLE_DEACTIVATION);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        float m = std::max(mass_, 1e-4f);
        if (!colliders_.empty()) shape_->calculateLocalInertia(m, inertia);
        // With no colliders there is no shape to measure, so the inertia of a solid ball of radius
        // 1 is used: mass 10 gives 4 on each axis. Bullet would take zero inertia as a body that
        // cannot turn.
        if (colliders_.empty()) inertia = btVector3(m, m, m) * 0.4f;
        b.setMassProps(m, inertia);
        b.updateInertiaTensor();
        // Forced, because a plain setActivationState would not get the body out of the
        // DISABLE_DEACTIVATION set by the kinematic branch.
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
    int flags = b.getFlags();
    Physics& p = engine().service<Physics>();
    if (useGravity_) {
        b.setFlags(flags & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(bt::V(p.gravity()));
    } else {
        // The flag keeps the world from putting its own gravity back on the body, and the zero
        // removes what it already has.
        b.setFlags(flags | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    b.setDamping(BulletDamping(drag_), BulletDamping(angularDrag_));
    b.setLinearFactor(bt::V(LinearFactor()));
    b.setAngularFactor(bt::V(AngularFactor()));
    if (continuous_ && !colliders_.empty()) {
        btVector3 mn, mx;
        shape_->getAabb(btTransform::getIdentity(), mn, mx);
        btVector3 ext = mx - mn;
        // Sweeping starts once a step moves the body further than half its thinnest side: 0.2
        // gives a threshold of 0.1 and a sphere radius of 0.08. The 0.01 floor keeps the threshold
        // off zero, which would turn sweeping off.
        float smallest = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
        b.setCcdMotionThreshold(smallest * 0.5f);
        b.setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        b.setCcdMotionThreshold(0);
    }
    if (!colliders_.empty()) {
        // A Bullet body has one friction and one restitution, so the first collider's material
        // stands for them all here.
        const PhysicMaterial& m = colliders_.front()->material();
        b.setFriction(m.friction);
        b.setRestitution(m.bounciness);
    }
}

void Rigidbody::set_mass(float m) {
    mass_ = std::max(1e-4f, m);
    ApplyFlags();
}

void Rigidbody::set_useGravity(bool on) {
    useGravity_ = on;
    ApplyFlags();
}

void Rigidbody::set_isKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    if (body_) engine().service<Physics>().RebuildBody(this);  // its collision group changes
}

void Rigidbody::set_drag(float d) {
    drag_ = std::max(0.0f, d);
    ApplyFlags();
}

void Rigidbody::set_angularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    ApplyFlags();
}

void Rigidbody::set_constraints(unsigned c) {
    constraints_ = c & RigidbodyConstraints::FreezeAll;
    ApplyFlags();
    if (body_ && (constraints_ & RigidbodyConstraints::FreezeRotation)) {
        // Drop any spin about the locked axes now, not only from the next impulse on.
        btVector3 w = body_->getAngularVelocity() * bt::V(AngularFactor());
        body_->setAngularVelocity(w);
    }
}

void Rigidbody::set_freezeRotation(bool on) {
    set_constraints(on ? constraints_ | RigidbodyConstraints::FreezeRotation
                       : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::set_continuousCollision(bool on) {
    continuous_ = on;
    ApplyFlags();
}

glm::vec3 Rigidbody::velocity() const { return body_ ? bt::V(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::set_velocity(const glm::vec3& v) {
    velocity_ = v;
    if (!body_ || isKinematic_) return;
    // The factor clears locked axes: (1, 2, 3) with FreezePositionY becomes (1, 0, 3), while
    // velocity_ keeps the full value.
    body_->setLinearVelocity(bt::V(v) * body_->getLinearFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? bt::V(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::set_angularVelocity(const glm::vec3& w) {
    angularVelocity_ = w;
    if (!body_ || isKinematic_) return;
    body_->setAngularVelocity(bt::V(w) * body_->getAngularFactor());
    body_->activate(true);
}

glm::vec3 Rigidbody::position() const {
    return body_ ? bt::V(body_->getWorldTransform().getOrigin()) : transform()->position();
}

glm::quat Rigidbody::rotation() const {
    return body_ ? bt::Q(body_->getWorldTransform().getRotation()) : transform()->rotation();
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    // One NaN or infinite component makes the sum non-finite, even when infinities of opposite
    // sign meet, so a single test covers all three.
    if (!body_ || isKinematic_ || !std::isfinite(f.x + f.y + f.z)) return;
    btRigidBody& b = *body_;
    const float m = std::max(mass_, 1e-4f);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(bt::V(f)); break;
        // Bullet divides by the mass, so multiplying first cancels it: acceleration 2 on mass 10
        // is a force of 20.
        case ForceMode::Acceleration: b.applyCentralForce(bt::V(f * m)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(bt::V(f)); break;
        case ForceMode::VelocityChange: b.applyCentralImpulse(bt::V(f * m)); break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(transform()->rotation() * f, mode); }

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
    if (!body_ || isKinematic_ || !std::isfinite(t.x + t.y + t.z)) return;
    btRigidBody& b = *body_;
    switch (mode) {
        case ForceMode::Force: b.applyTorque(bt::V(t)); break;
        case ForceMode::Impulse: b.applyTorqueImpulse(bt::V(t)); break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Mass-independent: scale by the inertia about the torque axis.
            btVector3 inv = b.getInvInertiaDiagLocal();
            glm::vec3 inertia(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                              inv.z() > 0 ? 1 / inv.z() : 0);
            glm::quat r = rotation();
            // The inertia is diagonal only in the body's own axes, so the torque is turned into
            // them, scaled per axis and turned back. With inertia 2 about x, asking for 3 gives
            // torque 6.
            glm::vec3 local = glm::inverse(r) * t;
            glm::vec3 world = r * (local * inertia);
            if (mode == ForceMode::Acceleration)
                b.applyTorque(bt::V(world));
            else
                b.applyTorqueImpulse(bt::V(world));
            break;
        }
    }
    b.activate(true);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& point, ForceMode mode) {
    if (!body_ || isKinematic_ || !std::isfinite(f.x + f.y + f.z)) return;
    btRigidBody& b = *body_;
    // Offset from the centre of mass in world axes; it decides the turning part. A force (0, 0,
    // 10) at offset (1, 0, 0) adds torque (0, -10, 0).
    btVector3 rel = bt::V(point) - b.getCenterOfMassPosition();
    const float m = std::max(mass_, 1e-4f);
    switch (mode) {
        case ForceMode::Force: b.applyForce(bt::V(f), rel); break;
        case ForceMode::Acceleration: b.applyForce(bt::V(f * m), rel); break;
        case ForceMode::Impulse: b.applyImpulse(bt::V(f), rel); break;
        case ForceMode::VelocityChange: b.applyImpulse(bt::V(f * m), rel); break;
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!body_ || isKinematic_) return;
    // Direction comes from this lowered origin, but range and fall-off from the true centre. Force
    // 100, radius 10, modifier 2 and a body 5 along +X: fall-off 0.5 leaves 50, split as about
    // (46.4, 18.6, 0).
    glm::vec3 origin = centre - glm::vec3(0.0f, upwardsModifier, 0.0f);
    glm::vec3 p = position();
    glm::vec3 d = p - origin;
    float dist = glm::length(glm::vec3(p - centre));
    if (radius > 0.0f && dist > radius) return;
    float len = glm::length(d);
    // A body exactly at the centre is thrown straight up.
    glm::vec3 dir = len > 1e-6f ? d / len : glm::vec3(0, 1, 0);
    float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
    AddForce(dir * (force * falloff), mode);
}

// The next step takes the new pose in; a kinematic body gets the matching velocity for pushes.
void Rigidbody::MovePosition(const glm::vec3& p) { transform()->set_position(p); }

void Rigidbody::MoveRotation(const glm::quat& q) { transform()->set_rotation(q); }

void Rigidbody::Sleep() {
    if (body_ && !isKinematic_) {
        // Velocities are cleared so the body does not carry on with them when woken.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

// False without a body, and for a kinematic one, which ApplyFlags holds in DISABLE_DEACTIVATION.
bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

}  // namespace engine
