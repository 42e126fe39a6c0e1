/*
 * Turns a level's hills and roads into ground heights, as a pure function of the level and a
 * point. HeightAt takes the hills' height and scales it down near road segments; Patches calls it
 * at each lattice point and drops a patch's samples when they all come out 0. No state is kept
 * between calls, so callers asking about the same point of an unchanged level get the same height.
 */
#include "game/actors/Terrain.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace game::terrain {

namespace {

using glm::vec2;

constexpr int kPatchCells = 48;    // cells along a patch's side at most
constexpr float kShoulder = 2.0f;  // flat ground kept past a road's edge
constexpr float kBank = 8.0f;      // over which a cut hill rises back to its own height

float Smoothstep(float lo, float hi, float x) {
    const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float SegmentDistance(vec2 p, vec2 a, vec2 b) {
    const vec2 d = b - a;
    const float length2 = glm::dot(d, d);
    // A segment whose ends coincide takes t = 0, which avoids dividing by zero and measures to
    // that one point.
    const float t = length2 == 0.0f ? 0.0f : std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f);
    return glm::distance(p, a + d * t);
}

// Where overlapping hills meet, the higher one's slope stands: the ground never climbs past the
// tallest hill under a point.
float HillsAt(const std::vector<LevelCatalogue::Hill>& hills, vec2 p) {
    float h = 0.0f;
    for (const auto& hill : hills) {
        const float d = glm::distance(p, hill.centre);
        if (d >= hill.radius) continue;
        // Within `top` of the centre t is 0 and the hill has its full height. With top 10 and
        // radius 30, a point 20 away has t = 0.5 and half the height.
        const float t = std::max(0.0f, d - hill.top) / (hill.radius - hill.top);
        h = std::max(h, hill.height * 0.5f * (1.0f + std::cos(engine::math::kPi * t)));
    }
    return h;
}

}  // namespace

float HeightAt(const LevelCatalogue::Level& level, vec2 p) {
    float h = HillsAt(level.terrain.hills, p);
    if (h <= 0.0f) return 0.0f;
    for (const auto& road : level.roads) {
        const float flat = road.width * 0.5f + kShoulder;
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            const float d = SegmentDistance(p, road.points[i], road.points[i + 1]);
            if (d >= flat + kBank) continue;
            // For a road 6 wide, flat is 5: ground up to 5 away drops to 0, at 9 the hill keeps
            // half its height, and from 13 on this segment leaves it alone.
            h *= Smoothstep(flat, flat + kBank, d);
            if (h <= 0.0f) return 0.0f;
        }
    }
    return h;
}

std::vector<Patch> Patches(const LevelCatalogue::Level& level, vec2 centre, vec2 size, float spacing) {
    spacing = std::max(spacing, 0.05f);
    std::vector<Patch> patches;
    const vec2 origin = centre - size * 0.5f;
    // The small subtraction stops a quotient that rounds to just above a whole number from adding
    // a cell; an empty size still gets one.
    const int cellsX = std::max(1, static_cast<int>(std::ceil(size.x / spacing - 1e-4f)));
    const int cellsZ = std::max(1, static_cast<int>(std::ceil(size.y / spacing - 1e-4f)));
    for (int z0 = 0; z0 < cellsZ; z0 += kPatchCells)
        for (int x0 = 0; x0 < cellsX; x0 += kPatchCells) {
            const int nx = std::min(kPatchCells, cellsX - x0), nz = std::min(kPatchCells, cellsZ - z0);
            Patch patch;
            // A ground not a whole number of metres across ends inside its last cells.
            const vec2 lo = origin + vec2(x0, z0) * spacing;
            const vec2 hi = origin + vec2(x0 + nx, z0 + nz) * spacing;
            patch.centre = (lo + hi) * 0.5f;
            patch.size = hi - lo;
            engine::HeightGrid& g = patch.grid;
            g.columns = nx + 1;
            g.rows = nz + 1;
            g.spacing = spacing;
            g.heights.reserve(static_cast<size_t>(g.columns) * g.rows);
            // Both ends are sampled, so neighbouring patches share their border points and get
            // equal heights there.
            for (int k = 0; k <= nz; ++k)
                for (int i = 0; i <= nx; ++i) {
                    const float h = HeightAt(level, origin + vec2(x0 + i, z0 + k) * spacing);
                    patch.flat = patch.flat && h == 0.0f;
                    g.heights.push_back(h);
                }
            if (patch.flat) patch.grid = {};
            patches.push_back(std::move(patch));
        }
    return patches;
}

}  // namespace game::terrain
