#pragma once
// A level's place, built from its file: the ground (drawn as one surface with its hills, colliding
// in tiles: a ray against one box hundreds of metres wide loses the precision a foot's short
// ground check needs; each hilly patch a heightfield on top, see Terrain.h), the wider land round
// it, a barrier along its edge, the roads, and every placement through the prefab registry; and
// the light of its sky. Solids and NavSources give the same static geometry without building
// anything, for a navigation mesh baked before the objects exist.
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSources.h"
#include "game/actors/ScenePrefabs.h"
#include "game/session/LevelCatalogue.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game::layout {

// The rectangle (x, z) the level is played on: its terrain, or for a level without one the
// ground round everything it places.
struct Ground {
    glm::vec2 centre{0.0f};
    glm::vec2 size{0.0f};
};
Ground GroundOf(const LevelCatalogue::Level& level);

// Ground, edge, roads and placements under `parent`. Placements that cannot be built are
// logged (with their file and path) and left out.
void Build(engine::Engine& engine, engine::GameObject* parent, const LevelCatalogue::Level& level);

// Every static box Build makes: ground tiles, the edge, the placements' solids.
std::vector<prefabs::Solid> Solids(const LevelCatalogue::Level& level);

// What the level's navigation mesh is baked from (the ground's surface with its hills, the edge
// and the placements' solids) and where agents may walk (its ground), on top of `settings`.
engine::NavMeshSources NavSources(const LevelCatalogue::Level& level);
engine::NavMeshBuildSettings NavSettings(const LevelCatalogue::Level& level, engine::NavMeshBuildSettings settings);

// The sky, the sun and the ambient light of the level; the sky turns slowly (RotateSkyBox on an
// object under `parent`, so it goes with the level).
void ApplySky(engine::Engine& engine, engine::GameObject* parent, const LevelCatalogue::Level& level);

}  // namespace game::layout
