#pragma once
// Prefabs: named factories that build a level's placed objects (a building, a road piece, a ramp,
// a bridge, a crate stack, and the actors other parts of the game register: enemies, targets,
// the player). A level file places them by name with a position, a heading and the prefab's own
// values, which override its defaults; a bad value or an unknown name is logged with the
// placement's path and that placement is skipped, so the rest of the level still builds.
//
// A prefab that stands still also says which solid boxes it will have (Solids), so the level's
// navigation mesh can be baked from the level file in a background load step, before any object
// exists, from the very boxes the built objects collide with.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/DataReader.h"
#include "game/session/LevelCatalogue.h"

namespace engine {
class Engine;
class GameObject;
class Material;
}  // namespace engine

namespace game::prefabs {

// Materials shared by the pieces of one level build, by name and colour, so equal pieces draw
// together. It lives as long as the build; the objects keep what they use.
class Palette {
public:
    std::shared_ptr<engine::Material> Get(const std::string& name, const glm::vec4& colour);

private:
    std::map<std::string, std::shared_ptr<engine::Material>> materials_;
};

struct Context {
    engine::Engine& engine;
    engine::GameObject* parent;
    const LevelCatalogue::PrefabPlacement& at;
    const engine::data::Reader& values;  // the placement's "values", for the prefab to read
    Palette& palette;
};
// Builds the object at `at.position` turned by `at.heading`; BadValue for a bad value.
using Factory = std::function<engine::GameObject*(const Context&)>;

// A solid box in world space.
struct Solid {
    glm::vec3 centre{0.0f};
    glm::vec3 size{1.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
// The solid boxes a placement with these values will have; BadValue for a bad value.
using SolidsOf = std::function<std::vector<Solid>(const LevelCatalogue::PrefabPlacement&, const engine::data::Reader&)>;

// Replaces a prefab of the same name. A prefab without `solids` is left out of the navigation
// mesh (it moves, or walking round it is the agents' own business).
void Register(const std::string& name, Factory factory, SolidsOf solids = {});
bool IsRegistered(const std::string& name);
// The scenery prefabs: "Building", "Road", "Ramp", "Bridge", "CrateStack", "Wall", "Tunnel",
// "Fan", "RotatingSign", "ScrollingBillboard" (hills are the ground's own: game/actors/Terrain.h).
// Idempotent.
void RegisterScenery();

// Builds one placement under `parent`; nullptr (and one log line) when it cannot.
engine::GameObject* Build(engine::Engine& engine, engine::GameObject* parent,
                          const LevelCatalogue::PrefabPlacement& at, Palette* palette = nullptr);
// The placement's solid boxes; none (silently: Build reports it) for an unknown or bad one.
std::vector<Solid> Solids(const LevelCatalogue::PrefabPlacement& at);

}  // namespace game::prefabs
