#pragma once
// The shape of a level's ground: flat, with its round hills, and cut back down to the road in a
// smooth-sided cutting wherever a road crosses a hill, so roads stay flat and drivable. The
// ground is sampled on one lattice a metre apart across the level, in patches of at most 48 m
// (a collider each: long thin triangles and wide shapes cost the physics precision and time);
// the drawn ground, the colliders and the navigation mesh all come from these samples. Hills
// may also stand past the ground's edge: drawn on the land round the level, never walked.
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/HeightGrid.h"
#include "game/session/LevelCatalogue.h"

namespace game::terrain {

// The ground's height at (x, z): 0 on the flat.
float HeightAt(const LevelCatalogue::Level& level, glm::vec2 p);

// A rectangle of the lattice. A flat one (every sample exactly 0) has no grid.
struct Patch {
    glm::vec2 centre{0.0f};
    glm::vec2 size{0.0f};
    bool flat = true;
    engine::HeightGrid grid;  // centred on `centre`, when not flat
};
// Patches covering the rectangle (centre, size) of the level's ground, samples `spacing` apart
// (the land past the edge, only ever seen, is sampled coarser).
std::vector<Patch> Patches(const LevelCatalogue::Level& level, glm::vec2 centre, glm::vec2 size, float spacing = 1.0f);

}  // namespace game::terrain
