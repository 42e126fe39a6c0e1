/*
 * Declares a sphere collider that stores an unscaled radius. The protected overrides receive the
 * scale with each call, so no scaled value is kept that could go stale, and ScaledRadius is where
 * the two meet.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_TYPE(SphereCollider)
public:
    float radius() const { return radius_; }
    void set_radius(float r);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const override;
    void LocalExtents(const glm::vec3& scale, glm::vec3& half) const override;
    void LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& i) const override;

private:
    float ScaledRadius(const glm::vec3& scale) const;
    float radius_ = 0.5f;
};

}  // namespace engine
