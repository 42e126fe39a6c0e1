#pragma once
// Conversions between the engine's glm types and Bullet's.
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::bt {

inline btVector3 V(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 V(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion Q(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat Q(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform T(const glm::vec3& p, const glm::quat& q) { return btTransform(Q(q), V(p)); }

// What a Bullet object's user index says it stands for.
constexpr int kColliderObject = 1;
constexpr int kBodyObject = 2;

// Collision groups: who may touch whom.
constexpr int kDynamic = 1;
constexpr int kStatic = 2;
constexpr int kKinematic = 4;
constexpr int kTriggerStatic = 8;
constexpr int kTriggerBody = 16;
constexpr int kAll = kDynamic | kStatic | kKinematic | kTriggerStatic | kTriggerBody;

inline int MaskFor(int group) {
    switch (group) {
        case kDynamic: return kAll;
        case kStatic: return kDynamic | kTriggerBody;
        case kKinematic: return kDynamic | kTriggerStatic | kTriggerBody;
        case kTriggerStatic: return kDynamic | kKinematic | kTriggerBody;
        case kTriggerBody: return kAll;
    }
    return 0;
}

}  // namespace engine::bt
