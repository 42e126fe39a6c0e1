#pragma once
// A capsule along one local axis (0 = X, 1 = Y, 2 = Z); `height` is the total length including
// both caps, so a height below twice the radius makes a sphere.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_TYPE(CapsuleCollider)
public:
    float radius() const { return radius_; }
    void set_radius(float r);
    float height() const { return height_; }
    void set_height(float h);
    int direction() const { return direction_; }
    void set_direction(int axis);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const override;
    void LocalExtents(const glm::vec3& scale, glm::vec3& half) const override;
    void LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& i) const override;

private:
    // Scaled radius and half length of the inner segment.
    void Scaled(const glm::vec3& scale, float& r, float& halfSegment) const;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
