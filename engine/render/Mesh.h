#pragma once
// Triangle geometry for the renderer, and the built-in shapes made from a size:
//   Box       size = full extents
//   Sphere    an ellipsoid filling the size's box
//   Capsule   radius size.x / 2 (x) and size.z / 2 (z), total height size.y along Y (at least 2 radii)
//   Cylinder  radii as the capsule, height size.y along Y, capped
//   Plane     size.x by size.z on the XZ plane, facing +Y
// All centred on the origin. Triangles wind counter-clockwise on the screen when seen from
// outside; in the engine's axes (+X right, +Y up, +Z forward) that makes cross(b - a, c - a) point
// into the shape.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/math/HeightGrid.h"

namespace engine {

enum class MeshShape { None, Box, Sphere, Capsule, Cylinder, Plane };

struct Mesh {
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> indices;  // three per triangle
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};

    size_t triangleCount() const { return indices.size() / 3; }
    // `segments` around the Y axis for the round shapes (at least 3).
    static Mesh Create(MeshShape shape, glm::vec3 size, int segments = 24);
    // Adds the surface of a height grid whose centre is at `centre`, with smooth normals and
    // texture coordinates repeating every `uvMetres` metres of x and z; the bounds grow with it.
    void AppendHeightGrid(const HeightGrid& grid, glm::vec3 centre, float uvMetres);
};

}  // namespace engine
