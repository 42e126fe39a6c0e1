/*
 * Keeps a Bullet raycast vehicle built around whatever body the Rigidbody has at the moment. The
 * wheel list is the lasting record: settings and controls are stored there first and copied to
 * Bullet only while a vehicle exists, so those given early, or before a rebuild, are not lost.
 * Enabling and each fixed step go through Attach; disabling and detaching go through Detach. A
 * wheel has the same index in the list and in Bullet, since both add at the end in the same order.
 */
#include "engine/physics/RaycastVehicle.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayShape.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The wheel rays: solid colliders on the wanted layers, never the car itself, met one by one
// (RayShape.h: boxes exactly, as a car on a ground box kilometres wide needs).
struct WheelRaycaster : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    // Points at the component's raycastMask, so a changed mask counts from the next ray without a
    // rebuild.
    const unsigned* mask = nullptr;
    std::vector<const btCollisionObject*> candidates;

    bool Wanted(const Collider* c) const {
        // The layer is cut to 0..31 so the shift stays inside the mask: layer 8 passes when bit 8
        // (0x100) is set.
        return c && !c->isTrigger() && ((*mask >> (c->gameObject()->layer & 31)) & 1u);
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        bt::ObjectsAlong(*world->getBroadphase(), from, to, candidates);

        // Hit fractions end at 1, so starting at 2 lets the first hit win, even one at the far end
        // of the ray.
        btScalar best = 2;
        btVector3 bestNormal(0, 1, 0);
        const btCollisionObject* hitObject = nullptr;
        auto consider = [&](const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose) {
            btScalar f;
            btVector3 n;
            if (!bt::RayShape(from, to, o, shape, pose, f, n)) return;
            if (f < best) {
                best = f;
                bestNormal = n;
                hitObject = o;
            }
        };
        for (const btCollisionObject* o : candidates) {
            if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) continue;
            const btCollisionShape* shape = o->getCollisionShape();
            // A tagged object carries one Collider in its user pointer. In an untagged compound
            // each child is asked for its own Collider, so a ray can ignore a trigger child and
            // still meet a solid one.
            if (o->getUserIndex() == bt::kColliderObject) {
                if (!Wanted(static_cast<const Collider*>(o->getUserPointer()))) continue;
                consider(o, shape, o->getWorldTransform());
            } else if (shape->isCompound()) {
                auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                    if (!Wanted(Physics::ColliderOf(o, i))) continue;
                    consider(o, compound->getChildShape(i), o->getWorldTransform() * compound->getChildTransform(i));
                }
            }
        }
        if (!hitObject) return nullptr;
        result.m_hitPointInWorld = from.lerp(to, best);
        result.m_hitNormalInWorld = bestNormal.normalized();
        result.m_distFraction = best;
        // The vehicle only asks whether something was hit; it grips the ground as a fixed body.
        return const_cast<btCollisionObject*>(hitObject);
    }
};

// The wheel's pose from the body's pose now. Bullet's update also clears the wheel's contact
// record, which only its next ray cast would set again, so the record is kept aside.
btTransform WheelTransform(btRaycastVehicle& v, int i) {
    btWheelInfo& w = v.getWheelInfo(i);
    const btWheelInfo::RaycastInfo kept = w.m_raycastInfo;
    v.updateWheelTransform(i, false);
    w.m_raycastInfo = kept;
    return w.m_worldTransform;
}

btRaycastVehicle::btVehicleTuning Tuning(const WheelSettings& s) {
    btRaycastVehicle::btVehicleTuning t;
    t.m_suspensionStiffness = s.suspensionStiffness;
    t.m_suspensionCompression = s.dampingCompression;
    t.m_suspensionDamping = s.dampingRelaxation;
    // Bullet takes the travel in centimetres: 0.3 m becomes 30.
    t.m_maxSuspensionTravelCm = s.maxSuspensionTravel * 100.0f;
    t.m_frictionSlip = s.frictionSlip;
    t.m_maxSuspensionForce = s.maxSuspensionForce;
    return t;
}

}  // namespace

RaycastVehicle::RaycastVehicle() = default;

RaycastVehicle::~RaycastVehicle() = default;

int RaycastVehicle::AddWheel(const WheelSettings& settings) {
    wheels_.push_back(Wheel{settings});
    if (vehicle_) AddBulletWheel(settings);
    return wheelCount() - 1;
}

void RaycastVehicle::AddBulletWheel(const WheelSettings& s) {
    // The ray goes down -Y and the axle is -X: up (+Y) crossed with that axle gives +Z, the
    // vehicle's forward.
    btWheelInfo& w = vehicle_->addWheel(bt::V(s.connection), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                        s.suspensionRestLength, s.radius, Tuning(s), s.front);
    w.m_rollInfluence = s.rollInfluence;
}

void RaycastVehicle::SetEngineForce(int i, float force) {
    if (i < 0 || i >= wheelCount()) return;
    wheels_[static_cast<size_t>(i)].engineForce = std::isfinite(force) ? force : 0.0f;
    if (vehicle_) ApplyControls();
}

void RaycastVehicle::SetBrake(int i, float brake) {
    if (i < 0 || i >= wheelCount()) return;
    wheels_[static_cast<size_t>(i)].brake = std::isfinite(brake) ? std::max(0.0f, brake) : 0.0f;
    if (vehicle_) ApplyControls();
}

void RaycastVehicle::SetSteering(int i, float degrees) {
    if (i < 0 || i >= wheelCount()) return;
    wheels_[static_cast<size_t>(i)].steering = std::isfinite(degrees) ? degrees : 0.0f;
    if (vehicle_) ApplyControls();
}

float RaycastVehicle::steering(int i) const {
    if (i < 0 || i >= wheelCount()) return 0.0f;
    return wheels_[static_cast<size_t>(i)].steering;
}

bool RaycastVehicle::WheelOnGround(int i) const {
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return false;
    return vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

int RaycastVehicle::wheelsOnGround() const {
    int n = 0;
    for (int i = 0; i < wheelCount(); ++i) n += WheelOnGround(i) ? 1 : 0;
    return n;
}

float RaycastVehicle::SuspensionLength(int i) const {
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return 0.0f;
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    return w.m_raycastInfo.m_isInContact ? w.m_raycastInfo.m_suspensionLength : 0.0f;
}

glm::vec3 RaycastVehicle::WheelPosition(int i) const {
    if (i < 0 || i >= wheelCount()) return transform()->position();
    // Without a vehicle the wheel is placed at its mounting point, with no suspension drop.
    if (!vehicle_) return transform()->TransformPoint(wheels_[static_cast<size_t>(i)].settings.connection);
    return bt::V(WheelTransform(*vehicle_, i).getOrigin());
}

glm::quat RaycastVehicle::WheelRotation(int i) const {
    if (!vehicle_ || i < 0 || i >= wheelCount()) return transform()->rotation();
    return glm::normalize(bt::Q(WheelTransform(*vehicle_, i).getRotation()));
}

float RaycastVehicle::forwardSpeed() const {
    auto* rb = GetComponent<Rigidbody>();
    if (!rb) return 0.0f;
    // Only the part of the velocity along forward counts: (3, 0, 4) facing +Z gives 4, and a
    // purely sideways slide gives 0.
    return glm::dot(rb->velocity(), transform()->forward());
}

void RaycastVehicle::ResetSuspension() {
    if (!vehicle_) return;
    vehicle_->resetSuspension();
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        // Bullet's reset leaves the spin per step and the contact flag alone. Without this an
        // airborne wheel would go on turning by nearly the last step's amount.
        vehicle_->getWheelInfo(i).m_deltaRotation = 0;
        vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact = false;
    }
}

bool RaycastVehicle::Attach() {
    auto* rb = GetComponent<Rigidbody>();
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
    // Reached every fixed step, so the usual case must leave the running vehicle and its
    // suspension state untouched. A missing body falls through, as the old vehicle still has to be
    // taken down.
    if (body == chassis_ && vehicle_) return true;
    Detach();
    if (!body) return false;
    auto& physics = engine().service<Physics>();
    auto caster = std::make_unique<WheelRaycaster>();
    caster->world = physics.bulletWorld();
    caster->self = body;
    caster->mask = &raycastMask;
    raycaster_ = std::move(caster);
    btRaycastVehicle::btVehicleTuning tuning;
    // The vehicle keeps a plain pointer to the raycaster, so raycaster_ has to hold it first and
    // outlive the vehicle.
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (const Wheel& w : wheels_) AddBulletWheel(w.settings);
    body->setActivationState(DISABLE_DEACTIVATION);
    physics.bulletWorld()->addAction(vehicle_.get());
    chassis_ = body;
    // A new Bullet vehicle starts with zero controls; this hands it the stored ones, and needs the
    // wheels added above.
    ApplyControls();
    return true;
}

void RaycastVehicle::Detach() {
    if (!vehicle_) return;
    // The world holds a plain pointer to the action, so it must be removed before the vehicle is
    // deleted.
    if (auto* physics = engine().findService<Physics>()) physics->bulletWorld()->removeAction(vehicle_.get());
    // The body may have been recreated already; only a body still ours is handed back to sleep.
    auto* rb = GetComponent<Rigidbody>();
    // Bullet ignores setActivationState on a body in DISABLE_DEACTIVATION, so the state has to be
    // forced.
    if (rb && rb->bulletBody() == chassis_ && chassis_) chassis_->forceActivationState(ACTIVE_TAG);
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

// Needs a live vehicle, which the callers make sure of. Bullet's values are replaced, not added
// to, so a change to one wheel can resend them all. Steering goes over in radians: 90 degrees
// becomes 1.571.
void RaycastVehicle::ApplyControls() {
    for (int i = 0; i < wheelCount(); ++i) {
        const Wheel& w = wheels_[static_cast<size_t>(i)];
        vehicle_->applyEngineForce(w.engineForce, i);
        vehicle_->setBrake(w.brake, i);
        vehicle_->setSteeringValue(glm::radians(w.steering), i);
    }
}

void RaycastVehicle::OnEnable() { Attach(); }

void RaycastVehicle::OnDisable() { Detach(); }

void RaycastVehicle::OnDetached() { Detach(); }

// Catches a body that came, went or was recreated since the last step.
void RaycastVehicle::FixedUpdate() { Attach(); }

}  // namespace engine
