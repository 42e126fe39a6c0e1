/*
 * Supplies the geometry of a grid of heights: the Bullet terrain shape, and inside, overlap,
 * closest-point and height tests worked out on the grid itself. The Scaled view applies the
 * object's scale to grid points, and Safe keeps that scale above zero before anything divides by
 * it. A stored grid is never written to; set_grid swaps in a new one, while each Bullet shape
 * holds a share of the grid it was built from. The closest-point search begins with a candidate
 * point and improves on it cell by cell.
 */
#include "engine/physics/HeightfieldCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/BulletMath.h"

namespace engine {

namespace {

// Bullet's heightfield keeps a pointer to its heights: this one keeps them alive as long as it.
class OwnedHeightfield : public btHeightfieldTerrainShape {
public:
    // The base class is initialised first, so it reads the sizes and the heights pointer before
    // the move empties the parameter. Moving the shared pointer leaves the heights themselves
    // where they are.
    OwnedHeightfield(std::shared_ptr<const HeightGrid> grid, float reach)
        : btHeightfieldTerrainShape(grid->columns, grid->rows, grid->heights.data(), -reach, reach, 1, false),
          grid_(std::move(grid)) {}

private:
    std::shared_ptr<const HeightGrid> grid_;
};

// The grid under the collider's scale: spacing by x and z, heights by y.
struct Scaled {
    // Only a reference, so a Scaled must not outlive the grid it was made from.
    const HeightGrid& g;
    glm::vec3 s;

    glm::vec3 Point(int i, int k) const { return g.Point(i, k) * s; }
    // Divides by the scale, which is why callers pass it through Safe first.
    glm::vec2 ToGrid(glm::vec3 p) const { return glm::vec2(p.x / s.x, p.z / s.z); }
    float HeightAt(glm::vec3 p) const { return g.HeightAt(ToGrid(p)) * s.y; }
    // The y of the result is the half size along z.
    glm::vec2 half() const { return g.size() * 0.5f * glm::vec2(s.x, s.z); }
    bool OverFootprint(glm::vec3 p, float margin = 0.0f) const {
        const glm::vec2 h = half() + margin;
        return std::abs(p.x) <= h.x && std::abs(p.z) <= h.y;
    }
};

glm::vec3 Safe(glm::vec3 scale) {
    glm::vec3 a = glm::abs(scale);
    return glm::max(a, glm::vec3(1e-4f));
}

// The closest point of triangle abc to p (the standard region test).
glm::vec3 ClosestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    // Behind both edges that leave a, so the corner itself is nearest; the tests for b and c work
    // the same way.
    if (d1 <= 0 && d2 <= 0) return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab. With ab 4 long and p level with a point 1 along it, d1
    // is 4 and d3 is -12, so the fraction is 4 / 16.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // With the corners and edges ruled out, p projects inside the triangle, and va, vb and vc are
    // in proportion to the weights of a, b and c.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The closest point of the surface to p among the cells within `reach` of p across.
glm::vec3 ClosestOnSurface(const Scaled& v, glm::vec3 p, float reach, glm::vec3 best) {
    const HeightGrid& g = v.g;
    // Adding the half size makes the centred footprint start at zero, and the division turns
    // lengths into cells. With half size 10, spacing 2, unit scale, p.x 3 and reach 4, lo.x is 4.5
    // and hi.x is 8.5, so columns 4 to 8 are searched.
    const glm::vec2 lo = (glm::vec2(p.x, p.z) - reach + v.half()) / (g.spacing * glm::vec2(v.s.x, v.s.z));
    const glm::vec2 hi = (glm::vec2(p.x, p.z) + reach + v.half()) / (g.spacing * glm::vec2(v.s.x, v.s.z));
    // Far above a wide grid only the cells nearest below can be closest; a cap keeps it cheap.
    constexpr int kMostCells = 48;
    const glm::vec2 mid = (lo + hi) * 0.5f;
    // The last cell is columns - 2 because each cell also reads the samples at i + 1. Clamping
    // both ends leaves at least one cell to search even when p is far outside the footprint.
    const int i0 = std::clamp(static_cast<int>(std::floor(std::max(lo.x, mid.x - kMostCells))), 0, g.columns - 2);
    const int i1 = std::clamp(static_cast<int>(std::floor(std::min(hi.x, mid.x + kMostCells))), 0, g.columns - 2);
    const int k0 = std::clamp(static_cast<int>(std::floor(std::max(lo.y, mid.y - kMostCells))), 0, g.rows - 2);
    const int k1 = std::clamp(static_cast<int>(std::floor(std::min(hi.y, mid.y + kMostCells))), 0, g.rows - 2);
    // The caller's candidate is the one to beat, and it is returned when no cell comes nearer.
    float bestDistance = glm::distance(best, p);
    for (int k = k0; k <= k1; ++k)
        for (int i = i0; i <= i1; ++i) {
            const glm::vec3 a = v.Point(i, k), b = v.Point(i, k + 1), c = v.Point(i + 1, k), d = v.Point(i + 1, k + 1);
            for (glm::vec3 q : {ClosestOnTriangle(p, a, b, c), ClosestOnTriangle(p, c, b, d)}) {
                const float distance = glm::distance(q, p);
                if (distance < bestDistance) bestDistance = distance, best = q;
            }
        }
    return best;
}

}  // namespace

bool HeightfieldCollider::set_grid(HeightGrid grid) {
    if (!grid.valid()) {
        engine().log().Error(gameObject()->name + ": a heightfield needs at least 2 by 2 finite heights, one per "
                             "sample, and a spacing above zero; the ground keeps its old shape");
        return false;
    }
    // A new grid object, not a change to the old one: the Bullet shape in the world points into
    // the old heights until ShapeChanged has replaced it.
    grid_ = std::make_shared<const HeightGrid>(std::move(grid));
    ShapeChanged();
    return true;
}

float HeightfieldCollider::SurfaceHeight(const glm::vec3& world) const {
    // The local frame of the Local* functions: the shape's pose, sizes already scaled.
    const glm::vec3 pos = transform()->TransformPoint(center());
    const glm::quat rot = transform()->rotation();
    const glm::vec3 local = glm::inverse(rot) * (world - pos);
    const Scaled v{*grid_, Safe(transform()->lossyScale())};
    return (pos + rot * glm::vec3(local.x, v.HeightAt(local), local.z)).y;
}

std::unique_ptr<btCollisionShape> HeightfieldCollider::CreateShape(const glm::vec3& scale) const {
    // Bullet centres the shape between the lowest and highest heights it is told of; a range
    // even about zero keeps that centre on the object's origin.
    const float reach = std::max({std::abs(grid_->lowest()), std::abs(grid_->highest()), 0.01f});
    auto shape = std::make_unique<OwnedHeightfield>(grid_, reach);
    const glm::vec3 s = Safe(scale);
    // Bullet's terrain samples lie one unit apart, so the spacing goes in with the scale: spacing
    // 2 at scale 3 puts them 6 apart.
    shape->setLocalScaling(btVector3(grid_->spacing * s.x, s.y, grid_->spacing * s.z));
    return shape;
}

bool HeightfieldCollider::LocalContains(const glm::vec3& p, const glm::vec3& scale) const {
    const Scaled v{*grid_, Safe(scale)};
    return v.OverFootprint(p) && p.y <= v.HeightAt(p);
}

bool HeightfieldCollider::LocalOverlapsSphere(const glm::vec3& p, float radius, const glm::vec3& scale) const {
    const Scaled v{*grid_, Safe(scale)};
    if (!v.OverFootprint(p, radius)) return false;
    // The ground is solid, so a centre below the surface overlaps however deep it is and however
    // small the radius.
    if (LocalContains(p, scale)) return true;
    const glm::vec3 under(p.x, v.HeightAt(p), p.z);
    const glm::vec3 q = ClosestOnSurface(v, p, radius, under);
    return glm::distance(q, p) <= radius;
}

glm::vec3 HeightfieldCollider::LocalClosestPoint(const glm::vec3& p, const glm::vec3& scale) const {
    const Scaled v{*grid_, Safe(scale)};
    if (LocalContains(p, scale)) return p;
    const glm::vec2 half = v.half();
    const glm::vec3 edge(std::clamp(p.x, -half.x, half.x), 0.0f, std::clamp(p.z, -half.y, half.y));
    const glm::vec3 start(edge.x, v.HeightAt(edge), edge.z);
    // A nearer surface point cannot be farther across than the start is in all, so that distance
    // is enough reach for the search.
    return ClosestOnSurface(v, p, glm::distance(start, p), start);
}

void HeightfieldCollider::LocalExtents(const glm::vec3& scale, glm::vec3& half) const {
    const Scaled v{*grid_, Safe(scale)};
    // The extents are even about zero, so the larger of the two heights counts both ways: heights
    // from -1 to 5 at y scale 2 give 10.
    const float reach = std::max(std::abs(grid_->lowest()), std::abs(grid_->highest())) * v.s.y;
    half = glm::vec3(v.half().x, reach, v.half().y);
}

void HeightfieldCollider::LocalTriangles(const glm::vec3& scale, std::vector<glm::vec3>& v, std::vector<int>& idx) const {
    const size_t first = v.size();
    grid_->Triangles(v, idx);
    const glm::vec3 s = Safe(scale);
    // Scales only the points just added, not what the caller's list already held.
    for (size_t i = first; i < v.size(); ++i) v[i] *= s;
}

}  // namespace engine
