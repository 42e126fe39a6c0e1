#include "game/actors/ScenePrefabs.h"

#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace game::prefabs {

namespace {

using engine::GameObject;
using engine::data::BadValue;
using engine::data::Json;
using engine::data::Reader;
using glm::vec3;
using glm::vec4;

std::map<std::string, Factory>& Registry() {
    static std::map<std::string, Factory> registry;
    return registry;
}

// Actors that other parts of the game register; a level may place them before they exist.
bool IsActorName(const std::string& name) {
    for (const char* n : {"EnemyRobot", "EnemyCar", "FlyingCar", "Target", "Player"})
        if (name == n) return true;
    return false;
}

std::shared_ptr<engine::Material> Paint(const std::string& name, vec4 colour) {
    auto m = std::make_shared<engine::Material>(name);
    m->color = colour;
    return m;
}

vec4 ReadColour(const Reader& r, const char* key, vec4 fallback) {
    if (!r.Has(key)) return fallback;
    const Json& j = r.At(key);
    if (!j.is_array() || j.size() != 3) r.Fail(key, "must be a colour of three numbers from 0 to 1");
    vec4 c(1.0f);
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number() || !(j[i].get<float>() >= 0.0f && j[i].get<float>() <= 1.0f))
            r.Fail(key, "must be a colour of three numbers from 0 to 1");
        c[i] = j[i].get<float>();
    }
    return c;
}

float Size(const Reader& r, const char* key, float fallback, float most = 1000.0f) {
    return static_cast<float>(r.Number(key, fallback, 0.05, most));
}

GameObject* Root(const Context& c, const std::string& fallbackName) {
    GameObject* g = c.engine.CreateGameObject(c.at.name.empty() ? fallbackName : c.at.name, c.parent);
    g->transform()->set_position(c.at.position);
    g->transform()->set_rotation(engine::math::Euler(vec3(0.0f, c.at.heading, 0.0f)));
    return g;
}

// A box mesh at `local` (its centre) under `parent`, with a collider of the same size when solid.
GameObject* Piece(engine::Engine& e, const std::string& name, GameObject* parent, vec3 local, vec3 size,
                  const std::shared_ptr<engine::Material>& paint, bool solid) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->transform()->set_localPosition(local);
    auto* filter = g->AddComponent<engine::MeshFilter>();
    filter->shape = engine::MeshShape::Box;
    filter->size = size;
    g->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(paint);
    if (solid) g->AddComponent<engine::BoxCollider>()->set_size(size);
    return g;
}

// A block standing on the ground: width across (x), depth along (z), height up.
GameObject* MakeBuilding(const Context& c) {
    c.values.AllowOnly({"width", "depth", "height", "colour"});
    const vec3 size(Size(c.values, "width", 10.0f), Size(c.values, "height", 8.0f), Size(c.values, "depth", 10.0f));
    const vec4 colour = ReadColour(c.values, "colour", {0.6f, 0.58f, 0.55f, 1.0f});
    GameObject* root = Root(c, "Building");
    Piece(c.engine, "Walls", root, {0.0f, size.y * 0.5f, 0.0f}, size, Paint("BuildingWalls", colour), true);
    // A darker roof slab, so the blocks read from above and from the street.
    Piece(c.engine, "Roof", root, {0.0f, size.y + 0.15f, 0.0f}, {size.x + 0.4f, 0.3f, size.z + 0.4f},
          Paint("BuildingRoof", vec4(vec3(colour) * 0.6f, 1.0f)), false);
    return root;
}

// A flat strip of road along z, its centre at the position; the ground under it carries the car.
GameObject* MakeRoad(const Context& c) {
    c.values.AllowOnly({"length", "width"});
    const float length = Size(c.values, "length", 10.0f, 10000.0f), width = Size(c.values, "width", 8.0f, 200.0f);
    GameObject* root = Root(c, "Road");
    Piece(c.engine, "Surface", root, {0.0f, 0.04f, 0.0f}, {width, 0.02f, length},
          Paint("Road", {0.15f, 0.15f, 0.17f, 1.0f}), false);
    Piece(c.engine, "CentreLine", root, {0.0f, 0.06f, 0.0f}, {0.25f, 0.02f, length * 0.98f},
          Paint("RoadLine", {0.9f, 0.82f, 0.3f, 1.0f}), false);
    return root;
}

// A slope rising along +z from the ground to `height` over `length`.
GameObject* MakeRamp(const Context& c) {
    c.values.AllowOnly({"length", "width", "height"});
    const float length = Size(c.values, "length", 8.0f), width = Size(c.values, "width", 6.0f),
                height = Size(c.values, "height", 1.0f, 50.0f);
    GameObject* root = Root(c, "Ramp");
    const float slope = std::hypot(length, height);
    const float pitch = glm::degrees(std::atan2(height, length));
    GameObject* deck = Piece(c.engine, "Slope", root, {0.0f, height * 0.5f - 0.1f, 0.0f}, {width, 0.2f, slope},
                             Paint("Ramp", {0.8f, 0.7f, 0.2f, 1.0f}), true);
    deck->transform()->set_localRotation(engine::math::Euler(vec3(-pitch, 0.0f, 0.0f)));
    return root;
}

// A deck `height` above the ground on two piers, with a low rail each side.
GameObject* MakeBridge(const Context& c) {
    c.values.AllowOnly({"length", "width", "height"});
    const float length = Size(c.values, "length", 40.0f), width = Size(c.values, "width", 10.0f),
                height = Size(c.values, "height", 0.6f, 100.0f);
    GameObject* root = Root(c, "Bridge");
    auto stone = Paint("BridgeStone", {0.55f, 0.4f, 0.28f, 1.0f});
    Piece(c.engine, "Deck", root, {0.0f, height - 0.25f, 0.0f}, {width, 0.5f, length}, stone, true);
    for (float side : {-1.0f, 1.0f}) {
        Piece(c.engine, "Rail", root, {side * (width * 0.5f - 0.15f), height + 0.45f, 0.0f}, {0.3f, 0.9f, length},
              stone, true);
        Piece(c.engine, "Pier", root, {0.0f, (height - 0.5f) * 0.5f - 4.0f, side * length * 0.3f},
              {width * 0.6f, height - 0.5f + 8.0f, 2.0f}, stone, false);
    }
    return root;
}

// Crates of 1.2 m: `columns` across, `rows` deep, `layers` high, one collider round them.
GameObject* MakeCrateStack(const Context& c) {
    c.values.AllowOnly({"columns", "rows", "layers"});
    const int columns = c.values.Int("columns", 2, 1, 20), rows = c.values.Int("rows", 2, 1, 20),
              layers = c.values.Int("layers", 2, 1, 10);
    constexpr float kCrate = 1.2f;
    GameObject* root = Root(c, "CrateStack");
    auto wood = Paint("Crate", {0.85f, 0.55f, 0.2f, 1.0f});
    const vec3 whole(columns * kCrate, layers * kCrate, rows * kCrate);
    for (int y = 0; y < layers; ++y)
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < columns; ++x)
                Piece(c.engine, "Crate", root,
                      vec3((x + 0.5f) * kCrate, (y + 0.5f) * kCrate, (z + 0.5f) * kCrate) - vec3(whole.x, 0, whole.z) * 0.5f,
                      vec3(kCrate * 0.96f), wood, false);
    GameObject* hull = c.engine.CreateGameObject("Collider", root);
    hull->transform()->set_localPosition({0.0f, whole.y * 0.5f, 0.0f});
    hull->AddComponent<engine::BoxCollider>()->set_size(whole);
    return root;
}

}  // namespace

void Register(const std::string& name, Factory factory) { Registry()[name] = std::move(factory); }

bool IsRegistered(const std::string& name) { return Registry().count(name) != 0; }

void RegisterScenery() {
    Register("Building", MakeBuilding);
    Register("Road", MakeRoad);
    Register("Ramp", MakeRamp);
    Register("Bridge", MakeBridge);
    Register("CrateStack", MakeCrateStack);
}

GameObject* Build(engine::Engine& engine, GameObject* parent, const LevelCatalogue::PrefabPlacement& at) {
    auto found = Registry().find(at.prefab);
    if (found == Registry().end()) {
        const std::string line = at.path + ": no prefab is called \"" + at.prefab + "\"; it is not placed";
        if (IsActorName(at.prefab))
            engine.log().Warning(line);
        else
            engine.log().Error(line);
        return nullptr;
    }
    // at.path is "FILE: placements[N]"; the values' messages name the file and the value's path.
    const size_t cut = at.path.find(": ");
    const std::string file = cut == std::string::npos ? std::string() : at.path.substr(0, cut);
    const std::string inner = cut == std::string::npos ? at.path : at.path.substr(cut + 2);
    const std::string prefix = file.empty() ? std::string() : file + ": ";
    try {
        const Reader values(at.values, inner + ".values", [&](const std::string& w) { engine.log().Warning(prefix + w); });
        return found->second(Context{engine, parent, at, values});
    } catch (const BadValue& e) {
        engine.log().Error(prefix + e.what() + "; it is not placed");
        return nullptr;
    }
}

}  // namespace game::prefabs
