/*
 * Keeps a Bullet world in step with the engine's colliders and rigid bodies, simulates it, and
 * answers ray, sweep and overlap queries. A registered collider is either a child of its body's
 * compound shape or an object of its own in standalone_; both lists are kept in creation order.
 * Each fixed step takes transforms in, simulates, writes moved bodies back and then calls the
 * enter hooks. Queries go through EnsureSynced, so they may take transforms in too. Changes to the
 * world raise worldEdits_, which tells RefreshBounds that its cached bounds are out of date.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Collision.h"
#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RayShape.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Keeps the layer matrix out of the broadphase pairs.
struct LayerFilter : btOverlapFilterCallback {
    // Points at the matrix inside Physics rather than a copy, so the filter reads later changes to
    // it.
    const unsigned* matrix;
    explicit LayerFilter(const unsigned* m) : matrix(m) {}
    static int LayerOf(const btCollisionObject* o) {
        auto* c = static_cast<Component*>(o->getUserPointer());
        // Masking with 31 keeps the layer within the matrix's rows and the shift below within 32
        // bits. An object without an owner counts as layer 0.
        return c && c->gameObject() ? c->gameObject()->layer & 31 : 0;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Each side's group must be in the other's mask. Two static colliders fail here: kStatic
        // is 2 and its mask is 1 | 16 = 17.
        bool collides = (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                        (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        if (!collides) return false;
        int a = LayerOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        int b = LayerOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        // A set bit means the two layers ignore each other.
        return (matrix[a] & (1u << b)) == 0;
    }
};

// The comparison is exact, so the cached pose has to be what the transform itself returned; a
// value that differs by rounding would count as a move.
bool SamePose(const glm::vec3& p, const glm::quat& q, const glm::vec3& cp, const glm::quat& cq) {
    return p == cp && q == cq;
}

}  // namespace

Physics::Physics(Engine& engine) : Service(engine) {
    // The world keeps raw pointers to the dispatcher, broadphase, solver and configuration, and
    // the pair cache keeps one to the filter, so these must be built before they are handed over
    // and must outlive their use.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(bt::V(gravity_));
    filter_ = std::make_unique<LayerFilter>(ignoreMatrix_);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    overlapScratch_.reserve(256);  // room for a crowded blast, so reused overlap lists stay put
    // Bounds are refreshed for moving objects only; scenery that code moves is refreshed where
    // it is taken in (SyncTransforms), so thousands of static colliders cost nothing a step.
    world_->setForceUpdateAllAabbs(false);
}

// Bullet holds raw pointers to objects that the bodies and colliders own, so they have to be taken
// out while both sides still exist.
Physics::~Physics() {
    // Components outlive nothing here: the engine frees objects before its services, and
    // each collider and body leaves the world as it goes. Whatever remains is dropped.
    for (Rigidbody* b : bodies_)
        if (b->body_) world_->removeRigidBody(b->body_.get());
    for (Collider* c : standalone_)
        if (c->object_) world_->removeCollisionObject(c->object_.get());
}

void Physics::set_gravity(const glm::vec3& g) {
    gravity_ = g;
    world_->setGravity(bt::V(g));
    // Bullet writes the world's gravity into its bodies, so each body's own settings are applied
    // again afterwards.
    for (Rigidbody* b : bodies_) b->ApplyFlags();
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        engine().log().Error("IgnoreLayerCollision: layers are 0 to 31");
        return;
    }
    // Bit b of row a and bit a of row b are kept equal, so the filter and the getter need to look
    // at only one of them.
    if (ignore) {
        ignoreMatrix_[a] |= 1u << b;
        ignoreMatrix_[b] |= 1u << a;
    } else {
        ignoreMatrix_[a] &= ~(1u << b);
        ignoreMatrix_[b] &= ~(1u << a);
    }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignoreMatrix_[a] & (1u << b)) != 0;
}

// Finds the collider behind a Bullet result. A standalone object carries it as its user pointer;
// for a body, child indexes colliders_, whose order RebuildBody also gives to the compound's
// children. Without a usable child index the answer is still clear when the body has a single
// collider. Otherwise it is null, and the contact and query code drops the result.
Collider* Physics::ColliderOf(const btCollisionObject* o, int child) {
    if (!o) return nullptr;
    if (o->getUserIndex() == bt::kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == bt::kBodyObject) {
        auto* b = static_cast<Rigidbody*>(o->getUserPointer());
        if (child >= 0 && child < static_cast<int>(b->colliders_.size()))
            return b->colliders_[static_cast<size_t>(child)];
        if (b->colliders_.size() == 1) return b->colliders_.front();
    }
    return nullptr;
}

// ---------------------------------------------------------------- registration

bool Physics::Registrable(const Collider* c) const {
    return c && !c->destroyed() && c->enabled() && c->gameObject()->activeInHierarchy() &&
           !c->gameObject()->destroyed();
}

Rigidbody* Physics::BodyFor(const Collider* c) const {
    // Starts at the collider's own object and climbs, so the nearest body that is in the world
    // wins.
    for (Transform* t = c->transform(); t; t = t->parent()) {
        for (Rigidbody* b : t->gameObject()->GetComponents<Rigidbody>())
            if (b->body_) return b;
        // A body that is not in the world does not claim the colliders below it.
    }
    return nullptr;
}

// Puts a collider into the world in one of two ways. A solid one below a body joins that body's
// list, and RebuildBody makes its shape; a static one or a trigger gets a shape and a collision
// object of its own. A collider that is already registered, disabled, inactive or destroyed is
// turned away, which lets callers pass whole subtrees without checking.
void Physics::AddCollider(Collider* c) {
    ++worldEdits_;
    if (c->registered_ || !Registrable(c)) return;
    // Given once and kept through removal, so a collider that comes back takes its old place in
    // the order that contacts and overlap results follow.
    if (c->sequence_ < 0) c->sequence_ = NextSequence();
    c->registered_ = true;
    ++colliderCount_;
    Rigidbody* body = BodyFor(c);
    c->body_ = body;
    c->cachedScale_ = c->transform()->lossyScale();
    if (body && !c->isTrigger_) {
        // Inserting by sequence keeps the list sorted, so the child order does not depend on which
        // collider was enabled first.
        auto it = std::lower_bound(body->colliders_.begin(), body->colliders_.end(), c,
                                   [](const Collider* a, const Collider* b) { return a->sequence_ < b->sequence_; });
        body->colliders_.insert(it, c);
        RebuildBody(body);
        return;
    }
    c->shape_ = c->CreateShape(c->cachedScale_);
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape_.get());
    glm::vec3 pos;
    glm::quat rot;
    c->ShapePose(pos, rot);
    // This is the transform's pose, not the shape's with its centre offset, because SyncTransforms
    // compares it with the transform.
    c->cachedPosition_ = c->transform()->position();
    c->cachedRotation_ = c->transform()->rotation();
    c->seenVersion_ = c->transform()->worldVersion();
    obj->setWorldTransform(bt::T(pos, rot));
    obj->setUserPointer(c);
    obj->setUserIndex(bt::kColliderObject);
    obj->setFriction(c->material_.friction);
    obj->setRestitution(c->material_.bounciness);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger_) {
        flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
                (body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
        // The mask of kTriggerStatic leaves out static colliders and other static triggers:
        // neither side of such a pair has a body, and DeliverContacts reports no trigger overlap
        // without one.
        c->group_ = body ? bt::kTriggerBody : bt::kTriggerStatic;
        // Triggers on a body move with it, so they must never fall asleep.
        if (body) obj->setActivationState(DISABLE_DEACTIVATION);
    } else {
        c->group_ = bt::kStatic;
        // Still touched by moving bodies; only its own bounds stay as they are between moves.
        obj->setActivationState(ISLAND_SLEEPING);
    }
    obj->setCollisionFlags(flags);
    world_->addCollisionObject(obj.get(), c->group_, bt::MaskFor(c->group_));
    c->object_ = std::move(obj);
    auto it = std::lower_bound(standalone_.begin(), standalone_.end(), c,
                               [](const Collider* a, const Collider* b) { return a->sequence_ < b->sequence_; });
    standalone_.insert(it, c);
}

// Undoes AddCollider for both forms. The order matters: Bullet must let go of the collision object
// before it is destroyed, and RebuildBody must give the body a compound without this collider
// before shape_ is freed at the end.
void Physics::RemoveCollider(Collider* c) {
    ++worldEdits_;
    if (!c->registered_) return;
    c->registered_ = false;
    --colliderCount_;
    ForgetPairs(c);
    if (c->object_) {
        // A trigger holds nothing up, so only a solid collider wakes its neighbours. This needs
        // the object's shape and pose, so it comes before the removal.
        if (!c->isTrigger_) WakeBodiesNear(*c->object_);
        world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
        standalone_.erase(std::remove(standalone_.begin(), standalone_.end(), c), standalone_.end());
    }
    if (Rigidbody* b = c->body_) {
        auto& list = b->colliders_;
        // A trigger on a body is not in this list, so its leaving costs no rebuild.
        auto it = std::find(list.begin(), list.end(), c);
        if (it != list.end()) {
            list.erase(it);
            RebuildBody(b);
        }
    }
    c->body_ = nullptr;
    c->childIndex_ = -1;
    c->shape_.reset();
}

void Physics::WakeBodiesNear(const btCollisionObject& o) {
    // Bullet does not wake a body whose support vanishes; a body resting on it would hang in the air.
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    // The margin also catches bodies that rest with a small gap between their bounds and the
    // collider's.
    const btVector3 pad(0.1f, 0.1f, 0.1f);
    mn -= pad, mx += pad;
    for (Rigidbody* b : bodies_) {
        btVector3 bmn, bmx;
        b->body_->getAabb(bmn, bmx);
        if (TestAabbAgainstAabb2(mn, mx, bmn, bmx)) b->body_->activate(true);
    }
}

// Takes out the registered colliders below root before putting any back, so that each looks up its
// body afresh after the set of bodies above it has changed. AddCollider turns away those that
// should not be in the world.
void Physics::ReattachSubtree(GameObject* root) {
    std::vector<Collider*> colliders = root->GetComponentsInChildren<Collider>(true);
    for (Collider* c : colliders)
        if (c->registered_) RemoveCollider(c);
    for (Collider* c : colliders) AddCollider(c);
}

// Creates the Bullet body, enters it in bodies_ and then claims the colliders below it. body_ must
// be set before ReattachSubtree runs, because BodyFor passes over bodies without one. The
// RebuildBody call here therefore meets an empty list and gives the body an empty shape, which the
// colliders replace as they join.
void Physics::AddBody(Rigidbody* b) {
    ++worldEdits_;
    if (b->body_ || b->destroyed() || !b->enabled() || !b->gameObject()->activeInHierarchy()) return;
    if (b->sequence_ < 0) b->sequence_ = NextSequence();
    btRigidBody::btRigidBodyConstructionInfo info(b->mass_, nullptr, nullptr);
    b->body_ = std::make_unique<btRigidBody>(info);
    b->body_->setUserPointer(b);
    b->body_->setUserIndex(bt::kBodyObject);
    b->cachedPosition_ = b->transform()->position();
    b->cachedRotation_ = b->transform()->rotation();
    b->body_->setWorldTransform(bt::T(b->cachedPosition_, b->cachedRotation_));
    // The interpolation pose starts out equal to the real one, so the body does not seem to have
    // travelled here from the origin.
    b->body_->setInterpolationWorldTransform(b->body_->getWorldTransform());
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), b,
                               [](const Rigidbody* x, const Rigidbody* y) { return x->sequence_ < y->sequence_; });
    bodies_.insert(it, b);
    RebuildBody(b);
    // Takes up the velocity stored while the body was out of the world; the factors remove motion
    // along axes where they are zero.
    b->body_->setLinearVelocity(bt::V(b->velocity_) * b->body_->getLinearFactor());
    b->body_->setAngularVelocity(bt::V(b->angularVelocity_) * b->body_->getAngularFactor());
    // Colliders already in the world as static ones now belong to the body.
    ReattachSubtree(b->gameObject());
}

// Takes a body out of the world and lets its colliders find a new place. They are detached by hand
// instead of through RemoveCollider, which would rebuild the compound once for each of them.
void Physics::RemoveBody(Rigidbody* b) {
    ++worldEdits_;
    if (!b->body_) return;
    // Saved before the Bullet body goes, since AddBody starts from these values when the body
    // returns.
    b->velocity_ = bt::V(b->body_->getLinearVelocity());
    b->angularVelocity_ = bt::V(b->body_->getAngularVelocity());
    // Everything that rode on the body leaves with it, then comes back as static (or part of a
    // body further up) if it is still active.
    std::vector<Collider*> riders = b->colliders_;
    // Triggers that ride on the body are not in colliders_, so they are found by searching the
    // objects below it for ones that point back to it.
    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->body_ == b && c->isTrigger()) riders.push_back(c);
    for (Collider* c : riders) {
        ForgetPairs(c);
        if (c->object_) {
            world_->removeCollisionObject(c->object_.get());
            c->object_.reset();
            standalone_.erase(std::remove(standalone_.begin(), standalone_.end(), c), standalone_.end());
        }
        c->registered_ = false;
        --colliderCount_;
        c->body_ = nullptr;
        c->childIndex_ = -1;
    }
    world_->removeRigidBody(b->body_.get());
    b->colliders_.clear();
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
    // Must be null before the colliders are added again, or BodyFor would hand them straight back
    // to this body.
    b->body_.reset();
    b->shape_.reset();
    for (Collider* c : riders) {
        // The child shapes may go only now, after the compound that pointed to them has been
        // released.
        c->shape_.reset();
        AddCollider(c);
    }
}

// Makes the body's shape anew from its collider list and adds the body to the world again, so that
// Bullet takes in the new bounds, group and mask. It runs when a collider joins or leaves and when
// one is rescaled. A body that is not in the world has nothing to rebuild.
void Physics::RebuildBody(Rigidbody* b) {
    ++worldEdits_;
    if (!b->body_) return;
    btRigidBody& body = *b->body_;
    if (body.isInWorld()) world_->removeRigidBody(&body);
    glm::vec3 bodyPos = b->transform()->position();
    glm::quat bodyRot = b->transform()->rotation();
    btTransform inv = bt::T(bodyPos, bodyRot).inverse();
    std::unique_ptr<btCollisionShape> shape;
    if (b->colliders_.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b->colliders_.size()));
        int i = 0;
        for (Collider* c : b->colliders_) {
            c->cachedScale_ = c->transform()->lossyScale();
            c->shape_ = c->CreateShape(c->cachedScale_);
            glm::vec3 p;
            glm::quat q;
            c->ShapePose(p, q);
            // The compound wants poses relative to the body: an unrotated body at x 10 with a
            // collider at x 12 gives a child at x 2.
            compound->addChildShape(inv * bt::T(p, q), c->shape_.get());
            // Counts along with colliders_, so the child's number in the compound is also its
            // place in the list, which ColliderOf depends on.
            c->childIndex_ = i++;
        }
        shape = std::move(compound);
    }
    body.setCollisionShape(shape.get());
    b->shape_ = std::move(shape);  // the old one goes only now that the body no longer uses it
    b->ApplyFlags();
    int group = b->isKinematic_ ? bt::kKinematic : bt::kDynamic;
    // A body without colliders gets mask 0, which the pair filter refuses against any group, so it
    // is simulated but touches nothing.
    world_->addRigidBody(&body, group, b->colliders_.empty() ? 0 : bt::MaskFor(group));
    b->ApplyFlags();  // adding to the world resets gravity
}

// Drops the pairs of a collider that leaves. A pair kept here would hold a pointer that may soon
// dangle, and would hide the enter event if the collider came back still touching. Erasing leaves
// the rest in order, as the binary search in DeliverContacts needs.
void Physics::ForgetPairs(const Collider* c) {
    std::erase_if(touching_, [c](const Pair& p) { return p.first == c || p.second == c; });
}

// ---------------------------------------------------------------- stepping

void Physics::SyncTransforms() {
    ++worldEdits_;
    syncedFrame_ = engine().time().frameCount();
    syncedStep_ = fixedSteps_;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Rigidbody* b = bodies_[i];
        Transform* t = b->transform();
        glm::vec3 p = t->position();
        glm::quat q = t->rotation();
        bool rescaled = false;
        for (Collider* c : b->colliders_)
            if (c->transform()->lossyScale() != c->cachedScale_) rescaled = true;
        if (rescaled) RebuildBody(b);
        if (SamePose(p, q, b->cachedPosition_, b->cachedRotation_)) continue;
        b->cachedPosition_ = p;
        b->cachedRotation_ = q;
        btRigidBody& body = *b->body_;
        body.setWorldTransform(bt::T(p, q));
        if (!b->isKinematic_) {
            // A teleport: no swept motion, velocity kept.
            body.setInterpolationWorldTransform(body.getWorldTransform());
            body.activate(true);
        }
        // A pose set from outside the simulation leaves the broadphase with old bounds, and
        // queries made before the next step would miss the body.
        world_->updateSingleAabb(&body);
    }
    // Walks by index because a rescaled collider is erased from standalone_ and inserted again
    // while the loop runs, which would invalidate iterators.
    for (size_t i = 0; i < standalone_.size(); ++i) {
        Collider* c = standalone_[i];
        Transform* t = c->transform();
        // Most colliders are scenery that never moves: one integer compare each.
        const unsigned long version = t->worldVersion();
        if (version == c->seenVersion_) continue;
        c->seenVersion_ = version;
        if (t->lossyScale() != c->cachedScale_) {
            RemoveCollider(c);
            AddCollider(c);  // back at the same place in creation order, with the new shape
            continue;
        }
        glm::vec3 p = t->position();
        glm::quat q = t->rotation();
        if (SamePose(p, q, c->cachedPosition_, c->cachedRotation_)) continue;
        c->cachedPosition_ = p;
        c->cachedRotation_ = q;
        glm::vec3 sp;
        glm::quat sq;
        c->ShapePose(sp, sq);
        // The shape's pose goes to Bullet, with the centre offset included, while the cache above
        // keeps the transform's own.
        c->object_->setWorldTransform(bt::T(sp, sq));
        world_->updateSingleAabb(c->object_.get());
    }
}

void Physics::EnsureSynced() {
    // Syncs at most once per frame and fixed step. A transform moved after that is seen by queries
    // from the next frame or step on.
    if (syncedFrame_ != engine().time().frameCount() || syncedStep_ != fixedSteps_) SyncTransforms();
}

void Physics::WriteBackBodies() {
    for (Rigidbody* b : bodies_) {
        // A kinematic body is led by its transform, and a sleeping one has not moved, so neither
        // has anything to write back.
        if (b->isKinematic_ || !b->body_->isActive()) continue;
        const btTransform& w = b->body_->getWorldTransform();
        Transform* t = b->transform();
        t->set_position(bt::V(w.getOrigin()));
        t->set_rotation(bt::Q(w.getRotation()));
        // What the transform reads back (through any parent) is what counts as unmoved.
        b->cachedPosition_ = t->position();
        b->cachedRotation_ = t->rotation();
    }
}

// Runs one fixed step. Transforms go into Bullet first, so that code's moves take part in the
// step, and the results come back before the hooks run, so that the hooks see where things ended
// up.
void Physics::OnFixedStep(double dt) {
    ++fixedSteps_;
    SyncTransforms();
    try {
        // With no substeps allowed, Bullet advances by exactly dt instead of dividing the time
        // into fixed steps of its own.
        world_->stepSimulation(static_cast<btScalar>(dt), 0);
    } catch (...) {
        engine().ReportException("physics step", nullptr);
    }
    // The simulation has moved bodies since the bounds were last read, so the cached ones must not
    // be used again.
    ++worldEdits_;
    WriteBackBodies();
    syncedStep_ = fixedSteps_;  // bodies and transforms agree again
    DeliverContacts();
}

// The remembered pairs are raw pointers into the old scene; without them, contacts in the next one
// all count as new.
void Physics::OnSceneUnloaded() { touching_.clear(); }

// Finds the collider pairs that touch now but did not after the previous step, and calls their
// enter hooks. Touching points are gathered from Bullet's manifolds, cut down to one per pair and
// compared with touching_. The list is replaced before any hook runs, so a hook that removes a
// collider also clears the pair just recorded for it. Nothing is reported for pairs that stay in
// touch or part.
void Physics::DeliverContacts() {
    using Contact = ContactPoint;
    std::vector<Contact>& current = contacts_;
    current.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int m = 0; m < n; ++m) {
        btPersistentManifold* man = dispatcher_->getManifoldByIndexInternal(m);
        const btCollisionObject* o0 = man->getBody0();
        const btCollisionObject* o1 = man->getBody1();
        bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE;
        for (int k = 0; k < man->getNumContacts(); ++k) {
            const btManifoldPoint& pt = man->getContactPoint(k);
            // Touching, within the solver's skin for solid contacts; overlapping for triggers.
            if (pt.getDistance() > (trigger ? 0.0f : 0.01f)) continue;
            // For a body the contact's index names the child of the compound; for a standalone
            // collider ColliderOf does not look at it.
            Collider* a = ColliderOf(o0, pt.m_index0);
            Collider* b = ColliderOf(o1, pt.m_index1);
            if (!a || !b || a == b) continue;
            // Bullet may list a pair either way round. Putting the older collider first gives the
            // pair a single key, and negating the normal along with the swap keeps it pointing
            // towards a.
            if (a->sequence_ > b->sequence_) {
                std::swap(a, b);
                current.push_back({a, b, bt::V(pt.getPositionWorldOnB()), -bt::V(pt.m_normalWorldOnB)});
            } else {
                current.push_back({a, b, bt::V(pt.getPositionWorldOnB()), bt::V(pt.m_normalWorldOnB)});
            }
        }
    }
    // One contact per pair, the first one found, as the manifolds list them.
    auto pairLess = [](const Contact& x, const Contact& y) {
        return std::less<Pair>()(Pair(x.a, x.b), Pair(y.a, y.b));
    };
    // Sorting by address brings equal pairs together for unique and leaves the list in the order
    // that binary_search expects of touching_. It is stable, so the first contact found for a pair
    // is the one that survives.
    std::stable_sort(current.begin(), current.end(), pairLess);
    current.erase(std::unique(current.begin(), current.end(),
                              [](const Contact& x, const Contact& y) { return x.a == y.a && x.b == y.b; }),
                  current.end());
    std::vector<Contact>& began = began_;
    began.clear();
    for (auto& c : current)
        if (!std::binary_search(touching_.begin(), touching_.end(), Pair(c.a, c.b))) began.push_back(c);
    touching_.clear();
    for (auto& c : current) touching_.emplace_back(c.a, c.b);
    if (began.empty()) return;
    // Addresses differ from run to run, so the hooks follow creation order instead.
    std::sort(began.begin(), began.end(), [](const Contact& x, const Contact& y) {
        return x.a->sequence_ != y.a->sequence_ ? x.a->sequence_ < y.a->sequence_ : x.b->sequence_ < y.b->sequence_;
    });

    // Hooks may disable or destroy anything: hold weak references and check before each call.
    struct Pending {
        Ref<Collider> a, b;
        glm::vec3 point, normal;
    };
    std::vector<Pending> pending;
    for (auto& c : began) pending.push_back({c.a, c.b, c.point, c.normal});

    // Lists the behaviours on the collider's object and, when that is a different object, on its
    // body's. A script beside the Rigidbody thus hears about colliders on child objects, and none
    // is called twice when both share an object. Collecting them first lets a hook add or remove
    // components without disturbing the walk.
    auto receivers = [](Collider* c) {
        std::vector<Ref<Behaviour>> out;
        auto add = [&](GameObject* g) {
            for (auto& comp : g->components())
                if (auto* beh = dynamic_cast<Behaviour*>(comp.get())) out.push_back(beh);
        };
        add(c->gameObject());
        if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject()) add(rb->gameObject());
        return out;
    };
    auto dynamicBody = [](const Collider* c) {
        return c->attachedRigidbody() && !c->attachedRigidbody()->isKinematic();
    };

    for (auto& p : pending) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b || !a->inWorld() || !b->inWorld()) continue;
        if (a->isTrigger() || b->isTrigger()) {
            // A trigger overlap counts only when at least one side belongs to a body, kinematic or
            // not.
            if (!a->attachedRigidbody() && !b->attachedRigidbody()) continue;
            for (int side = 0; side < 2; ++side) {
                // Fetched again for each side, because the hooks of the first side may have
                // destroyed either collider.
                Collider* self = side == 0 ? p.a.get() : p.b.get();
                Collider* other = side == 0 ? p.b.get() : p.a.get();
                if (!self || !other || !self->inWorld() || !other->inWorld()) break;
                for (auto& r : receivers(self)) {
                    Behaviour* beh = r.get();
                    if (!beh || !beh->isActiveAndEnabled() || !p.a || !p.b) continue;
                    // An exception is reported for the behaviour that threw it, and the remaining
                    // hooks still run.
                    try {
                        beh->OnTriggerEnter(*other);
                    } catch (...) {
                        engine().ReportException("OnTriggerEnter", beh);
                    }
                }
            }
            continue;
        }
        // A solid contact counts only when the simulation itself moves at least one side;
        // kinematic bodies do not qualify.
        if (!dynamicBody(a) && !dynamicBody(b)) continue;
        for (int side = 0; side < 2; ++side) {
            Collider* self = side == 0 ? p.a.get() : p.b.get();
            Collider* other = side == 0 ? p.b.get() : p.a.get();
            if (!self || !other || !self->inWorld() || !other->inWorld()) break;
            Collision col;
            col.gameObject = other->gameObject();
            col.collider = other;
            col.point = p.point;
            // The stored normal points towards a, so turning it for b makes it point towards the
            // receiver on both sides: a ball landing on a floor is given an upward one.
            col.normal = side == 0 ? p.normal : -p.normal;
            glm::vec3 vs = self->attachedRigidbody() ? self->attachedRigidbody()->velocity() : glm::vec3(0.0f);
            glm::vec3 vo = other->attachedRigidbody() ? other->attachedRigidbody()->velocity() : glm::vec3(0.0f);
            // The other's motion as seen from self: falling at -3 onto a floor that stands still
            // gives +3.
            col.relativeVelocity = vo - vs;
            for (auto& r : receivers(self)) {
                Behaviour* beh = r.get();
                if (!beh || !beh->isActiveAndEnabled() || !p.a || !p.b) continue;
                try {
                    beh->OnCollisionEnter(col);
                } catch (...) {
                    engine().ReportException("OnCollisionEnter", beh);
                }
            }
        }
    }
}

// ---------------------------------------------------------------- queries

bool Physics::Accept(const Collider* c, unsigned mask, QueryTriggerInteraction q) const {
    if (!c || !c->inWorld()) return false;
    // Bit n of the mask admits layer n, so mask 5 accepts layers 0 and 2.
    if (!(mask & (1u << (c->gameObject()->layer & 31)))) return false;
    if (c->isTrigger()) {
        // UseGlobal leaves the choice to queriesHitTriggers; any value other than these two keeps
        // triggers out.
        bool hit = q == QueryTriggerInteraction::Collide ||
                   (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
        if (!hit) return false;
    }
    return true;
}

namespace {

// What a query lets through; a plain value so a query allocates nothing.
struct QueryFilter {
    const Physics* physics;
    bool (Physics::*test)(const Collider*, unsigned, QueryTriggerInteraction) const;
    unsigned mask;
    QueryTriggerInteraction q;
    bool operator()(const Collider* c) const { return (physics->*test)(c, mask, q); }
};

// Collects what a ray meets, either the nearest hit or all of them. The value returned from
// addSingleResult tells Bullet how much of the ray still matters: the hit's own fraction cuts it
// short there, while the unchanged m_closestHitFraction passes over a hit or, when collecting all,
// keeps the full length.
struct RayCallback : btCollisionWorld::RayResultCallback {
    const Physics& physics;
    QueryFilter accept;
    glm::vec3 origin;
    bool all;
    Collider* best = nullptr;
    btVector3 bestNormal;
    struct Hit {
        Collider* c;
        float fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;

    RayCallback(const Physics& p, QueryFilter a, glm::vec3 o, bool everyHit)
        : physics(p), accept(a), origin(o), all(everyHit) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == bt::kColliderObject) return accept(static_cast<const Collider*>(o->getUserPointer()));
        return true;  // a body: its colliders are judged one by one
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet puts the child's number in the triangle index. A standalone
        // heightfield may have a real triangle number there, which does no harm because ColliderOf
        // reads the child only for bodies.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = Physics::ColliderOf(r.m_collisionObject, child);
        // A collider that contains the start is passed over, so a ray can leave the shape it
        // begins in and hit what lies beyond.
        if (!c || !accept(c) || c->ContainsPoint(origin)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (all) {
            hits.push_back({c, r.m_hitFraction, n});
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        bestNormal = n;
        return r.m_hitFraction;
    }
};

// Keeps the nearest hit of a moving sphere. Colliders that the sphere already overlaps at the
// start are left out, so a sweep may begin in contact with something and still find what is ahead.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    QueryFilter accept;
    glm::vec3 origin;
    float radius;
    Collider* best = nullptr;
    btVector3 point, normal;

    SweepCallback(QueryFilter a, glm::vec3 o, float r) : accept(a), origin(o), radius(r) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == bt::kColliderObject) {
            auto* c = static_cast<const Collider*>(o->getUserPointer());
            // A standalone collider can be judged before the costly sweep test; a body's colliders
            // have to wait until the hit names one of them.
            return accept(c) && !c->OverlapsSphere(origin, radius);
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = Physics::ColliderOf(r.m_hitCollisionObject, child);
        if (!c || !accept(c) || c->OverlapsSphere(origin, radius)) return m_closestHitFraction;
        // The closest fraction starts at 1, so without the check on best a first hit at the very
        // end of the sweep would be lost.
        if (r.m_hitFraction >= m_closestHitFraction && best) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

void Physics::RefreshBounds() {
    // Any number of rays between two changes to the world share one reading of the broadphase's
    // bounds.
    if (boundsAt_ == worldEdits_) return;
    btVector3 mn, mx;
    broadphase_->getBroadphaseAabb(mn, mx);
    boundsMin_ = bt::V(mn);
    boundsMax_ = bt::V(mx);
    boundsAt_ = worldEdits_;
}

// How far a ray from `origin` can usefully go: to the far side of everything in the world (and
// a metre beyond, so never less than a metre: a shorter ray needs no bounds).
float Physics::ClipLength(const glm::vec3& origin, float maxDistance) {
    if (maxDistance <= 1.0f) return maxDistance;
    RefreshBounds();
    // Takes the farther side on each axis, which gives the farthest corner. For a world from -10
    // to 10 and an origin at (20, 0, 0), far is (30, 10, 10), its length is about 33.2 and reach
    // is about 34.2.
    glm::vec3 far = glm::max(glm::abs(origin - boundsMin_), glm::abs(origin - boundsMax_));
    float reach = glm::length(far) + 1.0f;
    // If the length overflows or is not a number, a large finite reach stands in for it.
    if (!std::isfinite(reach)) reach = 1e5f;
    // An infinite maxDistance becomes finite here, which callers need because they multiply the
    // direction by the result.
    return std::min(maxDistance, reach);
}

// A segment clear of the bounds of everything in the world meets nothing (a shot into the sky):
// no need to ask the world. The gap asked for is far wider than any rounding of the world's own
// test, so a segment it would let touch something is never turned away here.
bool Physics::ClearOfWorld(const glm::vec3& a, const glm::vec3& b) {
    RefreshBounds();
    constexpr float kGap = 0.05f;
    const glm::vec3 lo = glm::min(a, b), hi = glm::max(a, b);
    // A gap along a single axis is enough to prove the segment clear. Overlap on all three proves
    // nothing yet, and the world has to be asked.
    for (int i = 0; i < 3; ++i)
        if (lo[i] > boundsMax_[i] + kGap || hi[i] < boundsMin_[i] - kGap) return true;
    return false;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, QueryTriggerInteraction q) {
    // Cleared first, so a miss leaves an empty record and not the result of an earlier call.
    hit = RaycastHit{};
    float dl = glm::length(direction);
    // The negated comparisons also turn away NaN, and the sum of the coordinates is not finite as
    // soon as one of them is not.
    if (!(dl > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    EnsureSynced();
    glm::vec3 dir = direction / dl;
    float len = ClipLength(origin, maxDistance);
    const glm::vec3 end = origin + dir * len;
    if (ClearOfWorld(origin, end)) return false;
    btVector3 from = bt::V(origin), to = bt::V(end);
    RayCallback cb(*this, QueryFilter{this, &Physics::Accept, layerMask, q}, origin, false);
    world_->rayTest(from, to, cb);
    if (!cb.best) return false;
    // Fractions run along the clipped ray, so they are multiplied by len and not by maxDistance:
    // 0.25 of a ray cut from 1000 to 40 is 10.
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(bt::V(cb.bestNormal));
    hit.collider = cb.best;
    return true;
}

// Finds the nearest solid collider that belongs to no body. Instead of the world's ray test it
// gathers candidates from the broadphase and tests each one's shape directly, keeping the smallest
// fraction.
bool Physics::RaycastScenery(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                             float maxDistance, unsigned layerMask) {
    hit = RaycastHit{};
    const float dl = glm::length(direction);
    if (!(dl > 1e-12f) || !(maxDistance > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
    EnsureSynced();
    const glm::vec3 dir = direction / dl;
    const float len = ClipLength(origin, maxDistance);
    const btVector3 from = bt::V(origin), to = bt::V(origin + dir * len);
    bt::ObjectsAlong(*broadphase_, from, to, rayCandidates_);
    // Lies beyond the end of the ray, which is fraction 1, so the first hit found is always taken.
    btScalar best = 2;
    btVector3 bestNormal(0, 1, 0);
    Collider* bestCollider = nullptr;
    for (const btCollisionObject* o : rayCandidates_) {
        if (o->getUserIndex() != bt::kColliderObject) continue;  // a body's colliders are not scenery
        auto* c = static_cast<Collider*>(o->getUserPointer());
        if (!Accept(c, layerMask, QueryTriggerInteraction::Ignore)) continue;
        btScalar f;
        btVector3 n;
        if (!bt::RayShape(from, to, o, o->getCollisionShape(), o->getWorldTransform(), f, n) || f >= best) continue;
        best = f;
        bestNormal = n;
        bestCollider = c;
    }
    if (!bestCollider) return false;
    hit.distance = float(best) * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(bt::V(bestNormal));
    hit.collider = bestCollider;
    return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction q) {
    RaycastHit h;
    return Raycast(origin, direction, h, maxDistance, layerMask, q);
}

// Returns each collider along the ray once, nearest first. The callback never shortens the ray in
// this mode, so hits arrive in whatever order Bullet visits the objects and are sorted afterwards.
std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            unsigned layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    float dl = glm::length(direction);
    if (!(dl > 1e-12f) || !(maxDistance > 0.0f)) return out;
    EnsureSynced();
    glm::vec3 dir = direction / dl;
    float len = ClipLength(origin, maxDistance);
    RayCallback cb(*this, QueryFilter{this, &Physics::Accept, layerMask, q}, origin, true);
    world_->rayTest(bt::V(origin), bt::V(origin + dir * len), cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RayCallback::Hit& a, const RayCallback::Hit& b) { return a.fraction < b.fraction; });
    for (auto& h : cb.hits) {
        // One collider can be hit several times, as when a ray crosses two hills of a heightfield.
        // Since the hits are already sorted, the entry kept is the nearest.
        if (std::any_of(out.begin(), out.end(), [&](const RaycastHit& r) { return r.collider.get() == h.c; }))
            continue;
        RaycastHit r;
        r.distance = h.fraction * len;
        r.point = origin + dir * r.distance;
        r.normal = glm::normalize(bt::V(h.normal));
        r.collider = h.c;
        out.push_back(r);
    }
    return out;
}

bool Physics::Linecast(const glm::vec3& from, const glm::vec3& to, RaycastHit& hit, unsigned layerMask,
                       QueryTriggerInteraction q) {
    // Raycast normalises the difference itself. Two equal points give a direction of zero length,
    // which it answers with false.
    return Raycast(from, to - from, hit, glm::length(to - from), layerMask, q);
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, unsigned layerMask, QueryTriggerInteraction q) {
    hit = RaycastHit{};
    float dl = glm::length(direction);
    if (!(dl > 1e-12f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return false;
    EnsureSynced();
    glm::vec3 dir = direction / dl;
    float len = ClipLength(origin, maxDistance);
    btSphereShape sphere(radius);
    SweepCallback cb(QueryFilter{this, &Physics::Accept, layerMask, q}, origin, radius);
    btTransform from = bt::T(origin, glm::quat(1, 0, 0, 0)), to = bt::T(origin + dir * len, glm::quat(1, 0, 0, 0));
    world_->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.best) return false;
    // This is how far the sphere's centre travels before it touches, not the distance from the
    // origin to the point of contact.
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = bt::V(cb.point);
    glm::vec3 n = bt::V(cb.normal);
    // A normal of zero length cannot be normalised, so the direction back along the sweep takes
    // its place.
    hit.normal = glm::length(n) > 0 ? glm::normalize(n) : -dir;
    hit.collider = cb.best;
    return true;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius, unsigned layerMask,
                                              QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    OverlapSphere(centre, radius, out, layerMask, q);
    return out;
}

// Fills out with the colliders that touch the sphere, in creation order, and returns how many
// there are. The broadphase first gives the objects whose boxes meet the sphere's box; each
// collider is then tested against the sphere itself. A body is a single object there, so every one
// of its solid colliders is considered in turn.
size_t Physics::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& out, unsigned layerMask,
                              QueryTriggerInteraction q) {
    out.clear();
    // Radius zero is allowed and tests a single point; a negative or NaN radius leaves the list
    // empty.
    if (!(radius >= 0.0f)) return 0;
    EnsureSynced();
    struct Gather : btBroadphaseAabbCallback {
        std::vector<const btCollisionObject*>& objects;
        explicit Gather(std::vector<const btCollisionObject*>& o) : objects(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    } gather(overlapScratch_);
    // Clearing keeps the capacity, so later queries can reuse the same storage. The list is shared
    // between calls and holds good only until the next one.
    overlapScratch_.clear();
    broadphase_->aabbTest(bt::V(centre - glm::vec3(radius)), bt::V(centre + glm::vec3(radius)), gather);
    auto consider = [&](Collider* c) {
        if (Accept(c, layerMask, q) && c->OverlapsSphere(centre, radius)) out.push_back(c);
    };
    for (const btCollisionObject* o : overlapScratch_) {
        if (o->getUserIndex() == bt::kColliderObject)
            consider(static_cast<Collider*>(o->getUserPointer()));
        else if (o->getUserIndex() == bt::kBodyObject)
            for (Collider* c : static_cast<Rigidbody*>(o->getUserPointer())->colliders_) consider(c);
    }
    // Gives a repeatable order and also brings equal entries side by side, as unique needs.
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->sequence_ < b->sequence_; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out.size();
}

bool Physics::CheckSphere(const glm::vec3& centre, float radius, unsigned layerMask, QueryTriggerInteraction q) {
    return !OverlapSphere(centre, radius, layerMask, q).empty();
}

// ---------------------------------------------------------------- hit record

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    // A hit on a child collider leads to the body's transform, the one that moves the whole
    // object; a static collider gives its own.
    if (Rigidbody* b = collider->attachedRigidbody()) return b->transform();
    return collider->transform();
}

}  // namespace engine
