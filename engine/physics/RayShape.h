#pragma once
// Rays met one collision object at a time, for the queries that gather their own candidates from
// the broadphase (wheel rays, the ground under walking agents). Boxes are met exactly, by a slab
// test in the box's frame: Bullet's general convex ray test drifts by decimetres on a ground box
// a few kilometres wide, and costs several times as much. Other shapes go through Bullet's own
// single-object test.
#include <algorithm>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

namespace engine::bt {

// Nearest entry of the segment into a box, as a fraction of the segment; false when none, or
// when the segment starts inside (no surface to meet there).
inline bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btBoxShape& box,
                   btScalar& fraction, btVector3& normal) {
    const btTransform inv = pose.inverse();
    const btVector3 a = inv * from, b = inv * to, d = b - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(d[i]) < SIMD_EPSILON) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            sign = s;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (axis < 0) return false;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    fraction = enter;
    normal = pose.getBasis() * n;
    return true;
}

// The segment against one shape of an object at a pose: the fraction along it and the world normal.
inline bool RayShape(const btVector3& from, const btVector3& to, const btCollisionObject* object,
                     const btCollisionShape* shape, const btTransform& pose, btScalar& fraction, btVector3& normal) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
        return RayBox(from, to, pose, *static_cast<const btBoxShape*>(shape), fraction, normal);
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform rayFrom, rayTo;
    rayFrom.setIdentity();
    rayFrom.setOrigin(from);
    rayTo.setIdentity();
    rayTo.setOrigin(to);
    btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(object), shape, pose, cb);
    if (!cb.hasHit()) return false;
    fraction = cb.m_closestHitFraction;
    normal = cb.m_hitNormalWorld;
    return true;
}

// Every object whose bounds the segment crosses, in no particular order.
inline void ObjectsAlong(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                         std::vector<const btCollisionObject*>& out) {
    struct Gather : btBroadphaseRayCallback {
        std::vector<const btCollisionObject*>& out;
        explicit Gather(std::vector<const btCollisionObject*>& o) : out(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return true;
        }
    };
    out.clear();
    Gather gather(out);
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
        gather.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        gather.m_signs[i] = gather.m_rayDirectionInverse[i] < 0;
    }
    gather.m_lambda_max = dir.dot(to - from);
    broadphase.rayTest(from, to, gather);
}

}  // namespace engine::bt
