#pragma once
// The physics world of an engine, on Bullet. Each fixed step (after FixedUpdate) it takes in
// transforms moved by code, steps the simulation by 0.02 s, writes dynamic bodies back to
// their transforms, then delivers the contacts that began in this step:
//   - OnCollisionEnter(Collision) between two solid colliders when at least one belongs to a
//     dynamic body; each side is told about the other;
//   - OnTriggerEnter(Collider&) when a collider attached to any rigid body starts to overlap a
//     trigger (or a trigger attached to a body starts to overlap any collider); each side is
//     told about the other collider.
// Each event reaches the active behaviours on the collider's object and, when different, on
// its rigid body's object. New contacts are delivered in a stable order.
//
// Queries see colliders where their transforms were at the start of the current frame or
// fixed step (or at the last SyncTransforms() call); enabling, disabling and shape changes
// take effect at once. Rays and sphere casts ignore colliders that contain their start.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Service.h"
#include "engine/physics/RaycastHit.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Rigidbody;

enum class QueryTriggerInteraction {
    UseGlobal,  // as queriesHitTriggers says
    Ignore,
    Collide,
};

namespace layers {
constexpr unsigned AllLayers = ~0u;
}

class Physics : public Service {
public:
    static constexpr int kRank = service_rank::Physics;
    explicit Physics(Engine& engine);
    ~Physics() override;

    // --- settings ---
    glm::vec3 gravity() const { return gravity_; }
    void set_gravity(const glm::vec3& g);
    bool queriesHitTriggers = true;
    // Layers that never touch each other (both collisions and triggers).
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // --- queries ---
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = INFINITY, unsigned layerMask = layers::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = INFINITY,
                 unsigned layerMask = layers::DefaultRaycastLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The nearest solid scenery collider (one with no rigidbody) along the ray: boxes are met
    // exactly, other shapes by Bullet's single-object test. For the short rays cast every frame
    // per agent, at a fraction of Raycast's cost, and exact on a ground box kilometres wide.
    bool RaycastScenery(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                        unsigned layerMask = layers::DefaultRaycastLayers);
    // Every hit along the ray, nearest first (one per collider).
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = INFINITY,
                                       unsigned layerMask = layers::DefaultRaycastLayers,
                                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit,
                  unsigned layerMask = layers::DefaultRaycastLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere from `origin` along `direction`; the hit point is where it first touches.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance = INFINITY, unsigned layerMask = layers::DefaultRaycastLayers,
                    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Colliders touching or inside the sphere, in creation order.
    std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                         unsigned layerMask = layers::AllLayers,
                                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into `out` (cleared first), which keeps its storage: a caller that reuses one
    // list allocates nothing once it has grown. Returns how many were found.
    size_t OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out,
                         unsigned layerMask = layers::AllLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    bool CheckSphere(const glm::vec3& centre, float radius, unsigned layerMask = layers::DefaultRaycastLayers,
                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Takes in transforms moved since the last step or query.
    void SyncTransforms();

    // --- introspection ---
    size_t colliderCount() const { return colliderCount_; }
    size_t bodyCount() const { return bodies_.size(); }
    const std::vector<Collider*>& standaloneColliders() const { return standalone_; }
    btDiscreteDynamicsWorld* bulletWorld() const { return world_.get(); }
    // The collider a Bullet object (and compound child index) stands for.
    static Collider* ColliderOf(const btCollisionObject* object, int childIndex);

    void OnFixedStep(double dt) override;
    void OnSceneUnloaded() override;

private:
    friend class Collider;
    friend class Rigidbody;

    // registration
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void RebuildBody(Rigidbody* b);
    void ReattachSubtree(GameObject* root);  // colliders under a body that appeared or went
    long NextSequence() { return nextSequence_++; }
    bool Registrable(const Collider* c) const;
    Rigidbody* BodyFor(const Collider* c) const;
    void ForgetPairs(const Collider* c);
    void WakeBodiesNear(const btCollisionObject& o);
    void EnsureSynced();
    bool Accept(const Collider* c, unsigned layerMask, QueryTriggerInteraction q) const;

    void WriteBackBodies();
    void DeliverContacts();

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    unsigned ignoreMatrix_[32] = {};
    long nextSequence_ = 0;
    size_t colliderCount_ = 0;
    std::vector<const btCollisionObject*> rayCandidates_;  // RaycastScenery's, kept between calls
    std::vector<Collider*> standalone_;  // static and trigger colliders with their own object
    std::vector<Rigidbody*> bodies_;     // creation order
    struct ContactPoint {
        Collider* a;
        Collider* b;
        glm::vec3 point;
        glm::vec3 normal;  // from b towards a
    };
    using Pair = std::pair<const Collider*, const Collider*>;
    std::vector<Pair> touching_;            // pairs in contact last step, sorted
    std::vector<ContactPoint> contacts_;    // this step's, kept to reuse its storage
    std::vector<ContactPoint> began_;
    long fixedSteps_ = 0;
    long syncedFrame_ = -1, syncedStep_ = -1;
    // The world's bounds, read again only after something could have changed them: an object
    // added, removed or moved into place, or a step. Every ray is clipped to them.
    void RefreshBounds();
    float ClipLength(const glm::vec3& origin, float maxDistance);
    bool ClearOfWorld(const glm::vec3& a, const glm::vec3& b);
    std::uint64_t worldEdits_ = 0, boundsAt_ = ~std::uint64_t(0);
    glm::vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
    bool delivering_ = false;
    std::vector<const btCollisionObject*> overlapScratch_;
};

}  // namespace engine
