/*
 * Builds triangle meshes on the CPU. Mesh::Create turns a shape and size into vertices through a
 * local Builder, whose Triangle settles the winding from the normals, so shape code may list
 * corners in either turning sense. Round shapes are lists of rings, bottom to top, which AddLathe
 * sweeps around Y. AppendHeightGrid bypasses the Builder: it writes into an existing mesh with its
 * own fixed winding and grows the bounds as it goes.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

struct Builder {
    Mesh m;

    // Normals may come in at any non-zero length. Triangle and Quad take the returned indices, so
    // vertices must be added first.
    uint32_t Vertex(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(glm::normalize(n));
        m.uv.push_back(t);
        return static_cast<uint32_t>(m.vertices.size() - 1);
    }
    // Adds a triangle, turned to the winding rule against its first vertex's normal.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const glm::vec3 pa = m.vertices[a], pb = m.vertices[b], pc = m.vertices[c];
        glm::vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // The sum of all three normals decides. For a = (0,0,0), b = (1,0,0), c = (0,0,1) with
        // normals +Y, the cross product is (0,-1,0), so the order stays; with b and c exchanged it
        // is (0,1,0) and they are swapped back.
        if (glm::dot(glm::cross(pb - pa, pc - pa), n) > 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
    // Corners must run around the outline, in either sense, because the split is along a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
};

// Each face gets its own four vertices, 24 in all, so normals stay flat up to the edges.
void AddBox(Builder& b, glm::vec3 half) {
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = sign;
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            uint32_t idx[4];
            const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int i = 0; i < 4; ++i) {
                glm::vec3 p(0.0f);
                p[axis] = sign * half[axis];
                p[u] = corners[i].x * half[u];
                p[v] = corners[i].y * half[v];
                idx[i] = b.Vertex(p, n, corners[i] * 0.5f + 0.5f);
            }
            b.Quad(idx[0], idx[1], idx[2], idx[3]);
        }
}

// One ring of a surface of revolution: height, radius scale, and the normal's up and out parts.
struct Ring {
    // y is an absolute height, while r multiplies the lathe's radii. ny must already be divided by
    // the vertical radius, since AddLathe divides nr by the horizontal ones.
    float y, r, ny, nr;
};

void AddLathe(Builder& b, const std::vector<Ring>& rings, glm::vec2 radii, int segments) {
    const uint32_t first = static_cast<uint32_t>(b.m.vertices.size());
    const float top = rings.back().y, bottom = rings.front().y;
    // Each ring has segments + 1 vertices: the last repeats the first position with u = 1, so the
    // texture does not run backwards across the closing strip.
    for (size_t i = 0; i < rings.size(); ++i)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float sx = std::sin(a), cz = std::cos(a);
            const Ring& r = rings[i];
            glm::vec3 p(sx * r.r * radii.x, r.y, cz * r.r * radii.y);
            // An ellipse's normal leans away from its long radius.
            glm::vec3 n(sx * r.nr / radii.x, r.ny, cz * r.nr / radii.y);
            if (glm::dot(n, n) < 1e-12f) n = glm::vec3(0, r.ny >= 0 ? 1 : -1, 0);
            const float v = top > bottom ? (r.y - bottom) / (top - bottom) : 0.0f;
            b.Vertex(p, n, {static_cast<float>(s) / static_cast<float>(segments), v});
        }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            const uint32_t a = first + i * row + s, c = a + row;
            // A ring whose r is not above zero is a pole. The triangle with an edge along it would
            // have no area, so only the other one is added.
            if (rings[i].r > 0) b.Triangle(a, a + 1, c + 1);
            if (rings[i + 1].r > 0) b.Triangle(a, c + 1, c);
        }
}

// The rim gets its own vertices because the wall's normals point outwards and the cap's along Y;
// sharing them would shade the edge as if it were round.
void AddCap(Builder& b, float y, float up, glm::vec2 radii, int segments) {
    const uint32_t centre = b.Vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    uint32_t prev = 0;
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        const uint32_t i = b.Vertex({std::sin(a) * radii.x, y, std::cos(a) * radii.y}, {0, up, 0},
                                    {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
        if (s > 0) b.Triangle(centre, prev, i);
        prev = i;
    }
}

// Both halves run upwards in y, so lower followed by upper is a valid ring list for AddLathe, and
// the strip between their equators becomes the capsule's straight wall.
std::vector<Ring> Hemisphere(float centreY, float radius, bool upper, int steps) {
    std::vector<Ring> out;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float phi = upper ? t * math::kPi * 0.5f : -math::kPi * 0.5f + t * math::kPi * 0.5f;
        out.push_back(
            {centreY + std::sin(phi) * radius, std::cos(phi), std::sin(phi) / std::max(radius, 1e-6f), std::cos(phi)});
    }
    return out;
}

}  // namespace

Mesh Mesh::Create(MeshShape shape, glm::vec3 size, int segments) {
    segments = std::max(3, segments);
    size = glm::abs(size);
    const glm::vec3 half = size * 0.5f;
    const glm::vec2 radii(half.x, half.z);
    // Steps per quarter turn: the default 24 segments give 6, which is 15 degrees both around and
    // up.
    const int steps = std::max(2, segments / 4);
    Builder b;
    switch (shape) {
        case MeshShape::None:
            break;
        case MeshShape::Box:
            AddBox(b, half);
            break;
        case MeshShape::Plane: {
            const uint32_t a = b.Vertex({-half.x, 0, -half.z}, {0, 1, 0}, {0, 0});
            const uint32_t c = b.Vertex({half.x, 0, -half.z}, {0, 1, 0}, {1, 0});
            const uint32_t d = b.Vertex({half.x, 0, half.z}, {0, 1, 0}, {1, 1});
            const uint32_t e = b.Vertex({-half.x, 0, half.z}, {0, 1, 0}, {0, 1});
            b.Quad(a, c, d, e);
            break;
        }
        case MeshShape::Sphere: {
            std::vector<Ring> rings;
            for (int i = 0; i <= 2 * steps; ++i) {
                const float phi = -math::kPi * 0.5f + math::kPi * static_cast<float>(i) / static_cast<float>(2 * steps);
                rings.push_back(
                    {std::sin(phi) * half.y, std::cos(phi), std::sin(phi) / std::max(half.y, 1e-6f), std::cos(phi)});
            }
            AddLathe(b, rings, radii, segments);
            break;
        }
        case MeshShape::Cylinder:
            AddLathe(b, {{-half.y, 1, 0, 1}, {half.y, 1, 0, 1}}, radii, segments);
            AddCap(b, half.y, 1.0f, radii, segments);
            AddCap(b, -half.y, -1.0f, radii, segments);
            break;
        case MeshShape::Capsule: {
            // Hemispheres of the x radius capping a body; the height never drops below one sphere.
            const float r = half.x;
            // Size (1, 2, 1) gives r = 0.5 and body = 0.5, reaching from -1 to 1. Size (1, 0.5, 1)
            // gives body = 0 and a total height of 1.
            const float body = std::max(half.y - r, 0.0f);
            std::vector<Ring> rings = Hemisphere(-body, r, false, steps);
            std::vector<Ring> upper = Hemisphere(body, r, true, steps);
            rings.insert(rings.end(), upper.begin(), upper.end());
            AddLathe(b, rings, radii, segments);
            break;
        }
    }
    if (!b.m.vertices.empty()) {
        b.m.boundsMin = b.m.boundsMax = b.m.vertices.front();
        for (auto& v : b.m.vertices) {
            b.m.boundsMin = glm::min(b.m.boundsMin, v);
            b.m.boundsMax = glm::max(b.m.boundsMax, v);
        }
    }
    return std::move(b.m);
}

void Mesh::AppendHeightGrid(const HeightGrid& grid, glm::vec3 centre, float uvMetres) {
    if (!grid.valid()) return;
    const float repeat = uvMetres > 0.0f ? uvMetres : 1.0f;
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    for (int k = 0; k < grid.rows; ++k)
        for (int i = 0; i < grid.columns; ++i) {
            const glm::vec3 p = centre + grid.Point(i, k);
            // Seeding from the first point keeps the default zero bounds from pulling in the
            // origin. This must come before the push, which ends the empty state.
            if (vertices.empty()) boundsMin = boundsMax = p;
            boundsMin = glm::min(boundsMin, p);
            boundsMax = glm::max(boundsMax, p);
            vertices.push_back(p);
            normals.push_back(grid.Normal(i, k));
            // p includes centre, so grids appended with the same repeat continue one texture
            // layout; x = 6 with repeat 4 gives u = 1.5.
            uv.push_back(glm::vec2(p.x, p.z) / repeat);
        }
    const uint32_t columns = static_cast<uint32_t>(grid.columns);
    auto at = [&](int i, int k) { return first + static_cast<uint32_t>(k) * columns + static_cast<uint32_t>(i); };
    // The grid's own split of each cell; wound so cross(b - a, c - a) points down, into the ground.
    for (int k = 0; k + 1 < grid.rows; ++k)
        for (int i = 0; i + 1 < grid.columns; ++i) {
            indices.insert(indices.end(), {at(i, k), at(i + 1, k), at(i, k + 1)});
            indices.insert(indices.end(), {at(i + 1, k), at(i + 1, k + 1), at(i, k + 1)});
        }
}

}  // namespace engine
