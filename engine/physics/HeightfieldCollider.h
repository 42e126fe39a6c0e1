#pragma once
// Ground shaped by a grid of heights (HeightGrid), centred on its object: hills and valleys a
// body rolls and walks over. It is solid below its surface inside its footprint: a ray starting
// under the surface passes through it, as one starting inside a box does. For static ground
// only: a rigid body cannot carry it.
#include <memory>

#include "engine/math/HeightGrid.h"
#include "engine/physics/Collider.h"

namespace engine {

class HeightfieldCollider : public Collider {
    ENGINE_TYPE(HeightfieldCollider)
public:
    const HeightGrid& grid() const { return *grid_; }
    // An invalid grid (see HeightGrid::valid) is refused with a logged error; the old one stays.
    bool set_grid(HeightGrid grid);
    // The surface's height in world space over a world point (x, z), on the same triangles the
    // physics collides with; the nearest edge's for a point outside the footprint.
    float SurfaceHeight(const glm::vec3& world) const;

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;
    glm::vec3 LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const override;
    bool LocalContains(const glm::vec3& p, const glm::vec3& scale) const override;
    bool LocalOverlapsSphere(const glm::vec3& p, float radius, const glm::vec3& scale) const override;
    void LocalExtents(const glm::vec3& scale, glm::vec3& half) const override;
    void LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& i) const override;
    bool WindsOwnTriangles() const override { return true; }

private:
    // Shared with the shapes built from it, which keep a pointer into its heights.
    std::shared_ptr<const HeightGrid> grid_ = std::make_shared<const HeightGrid>(HeightGrid{2, 2, 1.0f, {0, 0, 0, 0}});
};

}  // namespace engine
