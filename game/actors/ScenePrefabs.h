#pragma once
// Prefabs: named factories that build a level's placed objects (a building, a road piece, a ramp,
// a bridge, a crate stack, and the actors other parts of the game register: enemies, targets,
// the player). A level file places them by name with a position, a heading and the prefab's own
// values, which override its defaults; a bad value or an unknown name is logged with the
// placement's path and that placement is skipped, so the rest of the level still builds.
#include <functional>
#include <string>

#include "engine/core/DataReader.h"
#include "game/session/LevelCatalogue.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game::prefabs {

struct Context {
    engine::Engine& engine;
    engine::GameObject* parent;
    const LevelCatalogue::PrefabPlacement& at;
    const engine::data::Reader& values;  // the placement's "values", for the prefab to read
};
// Builds the object at `at.position` turned by `at.heading`; BadValue for a bad value.
using Factory = std::function<engine::GameObject*(const Context&)>;

// Replaces a factory of the same name.
void Register(const std::string& name, Factory factory);
bool IsRegistered(const std::string& name);
// The scenery prefabs: "Building", "Road", "Ramp", "Bridge", "CrateStack". Idempotent.
void RegisterScenery();

// Builds one placement under `parent`; nullptr (and one log line) when it cannot.
engine::GameObject* Build(engine::Engine& engine, engine::GameObject* parent,
                          const LevelCatalogue::PrefabPlacement& at);

}  // namespace game::prefabs
