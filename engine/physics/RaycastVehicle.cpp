#include "engine/physics/RaycastVehicle.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// The wheel rays: solid colliders on the wanted layers, never the car itself.
struct WheelRaycaster : btVehicleRaycaster {
    btCollisionWorld* world = nullptr;
    const btCollisionObject* self = nullptr;
    const unsigned* mask = nullptr;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const WheelRaycaster& owner;
        Callback(const WheelRaycaster& o, const btVector3& from, const btVector3& to)
            : ClosestRayResultCallback(from, to), owner(o) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == owner.self) return false;
            if (o->getUserIndex() == bt::kColliderObject) {
                auto* c = static_cast<const Collider*>(o->getUserPointer());
                return c && !c->isTrigger() && ((*owner.mask >> (c->gameObject()->layer & 31)) & 1u);
            }
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const Collider* c = Physics::ColliderOf(r.m_collisionObject, child);
            if (c && (c->isTrigger() || !((*owner.mask >> (c->gameObject()->layer & 31)) & 1u)))
                return m_closestHitFraction;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Callback cb(*this, from, to);
        // The default ray test against a box loses metres of precision on a ground a few
        // kilometres wide; the GJK cast stays exact.
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        // The vehicle only asks whether something was hit; it grips the ground as a fixed body.
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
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
    return glm::dot(rb->velocity(), transform()->forward());
}

void RaycastVehicle::ResetSuspension() {
    if (!vehicle_) return;
    vehicle_->resetSuspension();
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        vehicle_->getWheelInfo(i).m_deltaRotation = 0;
        vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact = false;
    }
}

bool RaycastVehicle::Attach() {
    auto* rb = GetComponent<Rigidbody>();
    btRigidBody* body = rb ? rb->bulletBody() : nullptr;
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
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (const Wheel& w : wheels_) AddBulletWheel(w.settings);
    body->setActivationState(DISABLE_DEACTIVATION);
    physics.bulletWorld()->addAction(vehicle_.get());
    chassis_ = body;
    ApplyControls();
    return true;
}

void RaycastVehicle::Detach() {
    if (!vehicle_) return;
    if (auto* physics = engine().findService<Physics>()) physics->bulletWorld()->removeAction(vehicle_.get());
    // The body may have been recreated already; only a body still ours is handed back to sleep.
    auto* rb = GetComponent<Rigidbody>();
    if (rb && rb->bulletBody() == chassis_ && chassis_) chassis_->forceActivationState(ACTIVE_TAG);
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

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
