/*
 * Declares a box collider that stores its full edge lengths, one unit each by default, and
 * supplies the four local-space functions that Collider's world-space queries and Physics' shape
 * building rely on.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_TYPE(BoxCollider)
public:
    glm::vec3 size() const { return size_; }
    void set_size(const glm::vec3& s);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const override;
    void LocalExtents(const glm::vec3& scale, glm::vec3& half) const override;
    void LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& i) const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
