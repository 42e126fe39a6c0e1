#include "game/actors/ScenePrefabs.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "game/actors/LombFans.h"
#include "game/actors/ObjectRotator.h"
#include "game/actors/TextureRotation.h"

namespace game::prefabs {

namespace {

using engine::GameObject;
using engine::MeshShape;
using engine::data::BadValue;
using engine::data::Json;
using engine::data::Reader;
using glm::vec3;
using glm::vec4;

struct Entry {
    Factory factory;
    SolidsOf solids;
};

std::map<std::string, Entry>& Registry() {
    static std::map<std::string, Entry> registry;
    return registry;
}

// Actors that other parts of the game register; a level may place them before they exist.
bool IsActorName(const std::string& name) {
    for (const char* n : {"EnemyRobot", "EnemyCar", "FlyingCar", "Target", "Player"})
        if (name == n) return true;
    return false;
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

vec4 Shade(const vec4& c, float f) { return vec4(glm::min(vec3(c) * f, vec3(1.0f)), c.a); }

// One box (or other shape) of a prefab, in the prefab's own frame: its centre, size, turn
// (Euler degrees), paint, whether it collides and whether it is drawn.
struct Part {
    Part(std::string name, vec3 local, vec3 size, vec3 euler = vec3(0.0f), std::string paint = {},
         vec4 colour = vec4(1.0f), bool solid = false)
        : name(std::move(name)), local(local), size(size), euler(euler), paint(std::move(paint)), colour(colour),
          solid(solid) {}
    std::string name;
    vec3 local;
    vec3 size;
    vec3 euler;
    std::string paint;
    vec4 colour;
    bool solid;
    bool visible = true;
    MeshShape shape = MeshShape::Box;
};
// What a still prefab is made of, from its values; the object and its navigation boxes both
// come from it, so they cannot drift apart.
using Shape = std::function<std::vector<Part>(const Reader&)>;

GameObject* Root(const Context& c, const std::string& fallbackName) {
    GameObject* g = c.engine.CreateGameObject(c.at.name.empty() ? fallbackName : c.at.name, c.parent);
    g->transform()->set_position(c.at.position);
    g->transform()->set_rotation(engine::math::Euler(vec3(0.0f, c.at.heading, 0.0f)));
    return g;
}

GameObject* Piece(const Context& c, GameObject* parent, const Part& p) {
    GameObject* g = c.engine.CreateGameObject(p.name, parent);
    g->transform()->set_localPosition(p.local);
    if (p.euler != vec3(0.0f)) g->transform()->set_localRotation(engine::math::Euler(p.euler));
    if (p.visible) engine::AddShapeMesh(*g, p.shape, p.size, c.palette.Get(p.paint, p.colour));
    if (p.solid) g->AddComponent<engine::BoxCollider>()->set_size(p.size);
    return g;
}

GameObject* BuildParts(const Context& c, const std::string& fallbackName, const std::vector<Part>& parts) {
    GameObject* root = Root(c, fallbackName);
    for (const Part& p : parts) Piece(c, root, p);
    return root;
}

std::vector<Solid> SolidParts(const LevelCatalogue::PrefabPlacement& at, const std::vector<Part>& parts) {
    const glm::quat turn = engine::math::Euler(vec3(0.0f, at.heading, 0.0f));
    std::vector<Solid> solids;
    for (const Part& p : parts)
        if (p.solid) solids.push_back({at.position + turn * p.local, p.size, turn * engine::math::Euler(p.euler)});
    return solids;
}

void RegisterShape(const std::string& name, Shape shape) {
    Register(
        name, [shape, name](const Context& c) { return BuildParts(c, name, shape(c.values)); },
        [shape](const LevelCatalogue::PrefabPlacement& at, const Reader& values) {
            return SolidParts(at, shape(values));
        });
}

// ---------------------------------------------------------------- the scenery

// A block standing on the ground: width across (x), depth along (z), height up, with a darker
// roof slab and dark window bands, so the blocks read from above and from the street.
std::vector<Part> BuildingShape(const Reader& r) {
    r.AllowOnly({"width", "depth", "height", "colour", "windows"});
    const vec3 size(Size(r, "width", 10.0f), Size(r, "height", 8.0f), Size(r, "depth", 10.0f));
    const vec4 colour = ReadColour(r, "colour", {0.6f, 0.58f, 0.55f, 1.0f});
    std::vector<Part> parts;
    parts.push_back({"Walls", {0.0f, size.y * 0.5f, 0.0f}, size, vec3(0.0f), "BuildingWalls", colour, true});
    parts.push_back({"Roof", {0.0f, size.y + 0.15f, 0.0f}, {size.x + 0.4f, 0.3f, size.z + 0.4f}, vec3(0.0f), "BuildingRoof",
                     Shade(colour, 0.6f)});
    if (r.Bool("windows", true)) {
        // A storey is 3.2 m; very tall blocks get a band every few storeys, which reads the same.
        const int storeys = static_cast<int>(size.y / 3.2f);
        const int every = std::max(1, (storeys + 7) / 8);
        for (int s = 0; s < storeys; s += every)
            parts.push_back({"Windows", {0.0f, s * 3.2f + 1.9f, 0.0f}, {size.x + 0.08f, 1.1f, size.z + 0.08f}, {},
                             "Windows", {0.16f, 0.2f, 0.26f, 1.0f}});
    }
    return parts;
}

// A flat strip of road along z, its centre at the position; the ground under it carries the car.
std::vector<Part> RoadShape(const Reader& r) {
    r.AllowOnly({"length", "width"});
    const float length = Size(r, "length", 10.0f, 10000.0f), width = Size(r, "width", 8.0f, 200.0f);
    return {{"Surface", {0.0f, 0.03f, 0.0f}, {width, 0.02f, length}, vec3(0.0f), "Road", {0.15f, 0.15f, 0.17f, 1.0f}},
            {"CentreLine", {0.0f, 0.05f, 0.0f}, {0.25f, 0.02f, length * 0.98f}, vec3(0.0f), "RoadLine",
             {0.9f, 0.82f, 0.3f, 1.0f}}};
}

// A slope rising along +z from the ground to `height` over `length`.
std::vector<Part> RampShape(const Reader& r) {
    r.AllowOnly({"length", "width", "height"});
    const float length = Size(r, "length", 8.0f), width = Size(r, "width", 6.0f), height = Size(r, "height", 1.0f, 50.0f);
    const float slope = std::hypot(length, height);
    const float pitch = glm::degrees(std::atan2(height, length));
    return {{"Slope", {0.0f, height * 0.5f - 0.1f, 0.0f}, {width, 0.2f, slope}, {-pitch, 0.0f, 0.0f}, "Ramp",
             {0.8f, 0.7f, 0.2f, 1.0f}, true}};
}

// A deck `height` above the ground on two piers, with a low rail each side.
std::vector<Part> BridgeShape(const Reader& r) {
    r.AllowOnly({"length", "width", "height"});
    const float length = Size(r, "length", 40.0f), width = Size(r, "width", 10.0f), height = Size(r, "height", 0.6f, 100.0f);
    const vec4 stone{0.55f, 0.4f, 0.28f, 1.0f};
    std::vector<Part> parts{{"Deck", {0.0f, height - 0.25f, 0.0f}, {width, 0.5f, length}, vec3(0.0f), "BridgeStone", stone, true}};
    for (float side : {-1.0f, 1.0f}) {
        parts.push_back({"Rail", {side * (width * 0.5f - 0.15f), height + 0.45f, 0.0f}, {0.3f, 0.9f, length}, {},
                         "BridgeStone", stone, true});
        parts.push_back({"Pier", {0.0f, (height - 0.5f) * 0.5f - 4.0f, side * length * 0.3f},
                         {width * 0.6f, height - 0.5f + 8.0f, 2.0f}, vec3(0.0f), "BridgeStone", Shade(stone, 0.8f)});
    }
    return parts;
}

// Crates of 1.2 m: `columns` across, `rows` deep, `layers` high, one collider round them.
std::vector<Part> CrateStackShape(const Reader& r) {
    r.AllowOnly({"columns", "rows", "layers"});
    const int columns = r.Int("columns", 2, 1, 20), rows = r.Int("rows", 2, 1, 20), layers = r.Int("layers", 2, 1, 10);
    constexpr float kCrate = 1.2f;
    const vec3 whole(columns * kCrate, layers * kCrate, rows * kCrate);
    std::vector<Part> parts;
    for (int y = 0; y < layers; ++y)
        for (int z = 0; z < rows; ++z)
            for (int x = 0; x < columns; ++x)
                parts.push_back({"Crate",
                                 vec3((x + 0.5f) * kCrate, (y + 0.5f) * kCrate, (z + 0.5f) * kCrate) -
                                     vec3(whole.x, 0.0f, whole.z) * 0.5f,
                                 vec3(kCrate * 0.96f), vec3(0.0f), "Crate", {0.85f, 0.55f, 0.2f, 1.0f}});
    Part hull{"Collider", {0.0f, whole.y * 0.5f, 0.0f}, whole};
    hull.solid = true;
    hull.visible = false;
    parts.push_back(hull);
    return parts;
}

// A plain solid block: a fence, a gate, a canyon wall, a crane's tower. `base` lifts it off the
// ground (a beam across a road).
std::vector<Part> WallShape(const Reader& r) {
    r.AllowOnly({"width", "depth", "height", "base", "colour"});
    const vec3 size(Size(r, "width", 10.0f), Size(r, "height", 3.0f), Size(r, "depth", 1.0f));
    const float base = static_cast<float>(r.Number("base", 0.0, 0.0, 500.0));
    const vec4 colour = ReadColour(r, "colour", {0.55f, 0.56f, 0.58f, 1.0f});
    return {{"Block", {0.0f, base + size.y * 0.5f, 0.0f}, size, vec3(0.0f), "Wall", colour, true}};
}

// A covered road along z: two side walls and a roof slab; `width` and `height` are the inside.
std::vector<Part> TunnelShape(const Reader& r) {
    r.AllowOnly({"length", "width", "height", "colour"});
    const float length = Size(r, "length", 60.0f, 2000.0f), width = Size(r, "width", 12.0f),
                height = Size(r, "height", 6.0f, 50.0f);
    const vec4 colour = ReadColour(r, "colour", {0.42f, 0.42f, 0.44f, 1.0f});
    constexpr float kWall = 1.5f;
    std::vector<Part> parts;
    for (float side : {-1.0f, 1.0f})
        parts.push_back({"Side", {side * (width + kWall) * 0.5f, height * 0.5f, 0.0f}, {kWall, height, length}, {},
                         "TunnelWall", colour, true});
    parts.push_back({"Roof", {0.0f, height + 0.5f, 0.0f}, {width + 2.0f * kWall, 1.0f, length}, vec3(0.0f), "TunnelRoof",
                     Shade(colour, 0.8f), true});
    // Lamps along the ceiling, for the look of a lit tube.
    for (float z = -length * 0.5f + 6.0f; z < length * 0.5f - 2.0f; z += 12.0f)
        parts.push_back({"Lamp", {0.0f, height - 0.1f, z}, {1.6f, 0.15f, 0.6f}, vec3(0.0f), "TunnelLamp",
                         {1.0f, 0.9f, 0.6f, 1.0f}});
    return parts;
}

// ---------------------------------------------------------------- decorations that move

// A wind fan on a mast: the rotor on a child of its own, spun by LombFans about its forward.
GameObject* MakeFan(const Context& c) {
    c.values.AllowOnly({"height", "size", "speed"});
    const float height = Size(c.values, "height", 8.0f, 200.0f), size = Size(c.values, "size", 3.0f, 50.0f);
    const float speed = static_cast<float>(c.values.Number("speed", 90.0, -3600.0, 3600.0));
    GameObject* root = Root(c, "Fan");
    const vec4 steel{0.7f, 0.72f, 0.75f, 1.0f};
    Piece(c, root, {"Mast", {0.0f, height * 0.5f, 0.0f}, {0.5f, height, 0.5f}, vec3(0.0f), "FanMast", steel, true});
    GameObject* rotor = c.engine.CreateGameObject("Rotor", root);
    rotor->transform()->set_localPosition({0.0f, height, -0.5f});
    Piece(c, rotor, {"Hub", {}, {0.7f, 0.7f, 0.7f}, vec3(0.0f), "FanHub", Shade(steel, 0.6f)});
    for (int blade = 0; blade < 3; ++blade) {
        GameObject* arm = c.engine.CreateGameObject("Blade", rotor);
        arm->transform()->set_localRotation(engine::math::Euler(vec3(0.0f, 0.0f, blade * 120.0f)));
        Piece(c, arm, {"Vane", {0.0f, size * 0.5f, 0.0f}, {0.5f, size, 0.12f}, vec3(0.0f), "FanBlade", {0.92f, 0.92f, 0.9f, 1.0f}});
    }
    rotor->AddComponent<LombFans>()->Speed = speed;
    return root;
}

// A sign turning on a post, turned by ObjectRotator about the vertical.
GameObject* MakeRotatingSign(const Context& c) {
    c.values.AllowOnly({"height", "width", "speed", "colour"});
    const float height = Size(c.values, "height", 6.0f, 200.0f), width = Size(c.values, "width", 4.0f, 50.0f);
    const float speed = static_cast<float>(c.values.Number("speed", 45.0, -3600.0, 3600.0));
    const vec4 colour = ReadColour(c.values, "colour", {0.95f, 0.35f, 0.15f, 1.0f});
    GameObject* root = Root(c, "RotatingSign");
    Piece(c, root, {"Post", {0.0f, height * 0.5f, 0.0f}, {0.4f, height, 0.4f}, vec3(0.0f), "SignPost", {0.3f, 0.3f, 0.32f, 1.0f}, true});
    GameObject* head = c.engine.CreateGameObject("Head", root);
    head->transform()->set_localPosition({0.0f, height + width * 0.25f, 0.0f});
    Piece(c, head, {"Board", {}, {width, width * 0.5f, 0.3f}, vec3(0.0f), "SignBoard", colour});
    Piece(c, head, {"Frame", {}, {width + 0.2f, width * 0.5f + 0.2f, 0.2f}, vec3(0.0f), "SignFrame", {0.9f, 0.9f, 0.9f, 1.0f}});
    auto* rotor = head->AddComponent<ObjectRotator>();
    rotor->RotateAxis = Axis::Y;
    rotor->RotarSpeed = speed;
    return root;
}

// A billboard on two legs whose picture scrolls (TextureRotation moves its texture's offset).
GameObject* MakeScrollingBillboard(const Context& c) {
    c.values.AllowOnly({"width", "height", "base", "texture", "scrollX", "scrollY"});
    const float width = Size(c.values, "width", 8.0f, 100.0f), height = Size(c.values, "height", 4.0f, 100.0f),
                base = Size(c.values, "base", 3.0f, 100.0f);
    const std::string texture = c.values.Text("texture", "Textures/Billboard");
    const float scrollX = static_cast<float>(c.values.Number("scrollX", 0.1, -100.0, 100.0));
    const float scrollY = static_cast<float>(c.values.Number("scrollY", 0.0, -100.0, 100.0));
    GameObject* root = Root(c, "ScrollingBillboard");
    for (float side : {-1.0f, 1.0f})
        Piece(c, root, {"Leg", {side * width * 0.35f, base * 0.5f, 0.0f}, {0.35f, base, 0.35f}, vec3(0.0f), "BillboardLeg",
                        {0.3f, 0.3f, 0.32f, 1.0f}, true});
    Piece(c, root, {"Frame", {0.0f, base + height * 0.5f, 0.08f}, {width + 0.3f, height + 0.3f, 0.2f}, vec3(0.0f), "BillboardFrame",
                    {0.2f, 0.2f, 0.22f, 1.0f}});
    GameObject* board = c.engine.CreateGameObject("Picture", root);
    board->transform()->set_localPosition({0.0f, base + height * 0.5f, -0.05f});
    // Its own material: the texture's offset moves, and no other piece should move with it.
    auto picture = std::make_shared<engine::Material>("Billboard");
    picture->mainTexture = texture;
    engine::AddShapeMesh(*board, MeshShape::Box, {width, height, 0.1f}, picture);
    auto* scroll = board->AddComponent<TextureRotation>();
    scroll->ScrollX = scrollX;
    scroll->ScrollY = scrollY;
    return root;
}

// The standing parts of the moving decorations, for the navigation mesh.
std::vector<Solid> MastSolids(const LevelCatalogue::PrefabPlacement& at, const Reader& values, float thickness) {
    const float height = static_cast<float>(values.Number("height", 6.0, 0.05, 200.0));
    Part mast{"Mast", {0.0f, height * 0.5f, 0.0f}, {thickness, height, thickness}};
    mast.solid = true;
    return SolidParts(at, {mast});
}

}  // namespace

std::shared_ptr<engine::Material> Palette::Get(const std::string& name, const glm::vec4& colour) {
    const std::string key = name + "|" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," +
                            std::to_string(colour.b) + "," + std::to_string(colour.a);
    auto& m = materials_[key];
    if (!m) {
        m = std::make_shared<engine::Material>(name);
        m->color = colour;
    }
    return m;
}

void Register(const std::string& name, Factory factory, SolidsOf solids) {
    Registry()[name] = Entry{std::move(factory), std::move(solids)};
}

bool IsRegistered(const std::string& name) { return Registry().count(name) != 0; }

void RegisterScenery() {
    if (IsRegistered("Building")) return;
    RegisterShape("Building", BuildingShape);
    RegisterShape("Road", RoadShape);
    RegisterShape("Ramp", RampShape);
    RegisterShape("Bridge", BridgeShape);
    RegisterShape("CrateStack", CrateStackShape);
    RegisterShape("Wall", WallShape);
    RegisterShape("Tunnel", TunnelShape);
    Register("Fan", MakeFan, [](const LevelCatalogue::PrefabPlacement& at, const Reader& v) {
        return MastSolids(at, v, 0.5f);
    });
    Register("RotatingSign", MakeRotatingSign, [](const LevelCatalogue::PrefabPlacement& at, const Reader& v) {
        return MastSolids(at, v, 0.4f);
    });
    Register("ScrollingBillboard", MakeScrollingBillboard);
}

namespace {

// at.path is "FILE: placements[N]"; the values' messages name the file and the value's path.
struct PathParts {
    std::string prefix, inner;
};
PathParts SplitPath(const std::string& path) {
    const size_t cut = path.find(": ");
    if (cut == std::string::npos) return {std::string(), path};
    return {path.substr(0, cut) + ": ", path.substr(cut + 2)};
}

}  // namespace

GameObject* Build(engine::Engine& engine, GameObject* parent, const LevelCatalogue::PrefabPlacement& at,
                  Palette* palette) {
    auto found = Registry().find(at.prefab);
    if (found == Registry().end()) {
        const std::string line = at.path + ": no prefab is called \"" + at.prefab + "\"; it is not placed";
        if (IsActorName(at.prefab))
            engine.log().Warning(line);
        else
            engine.log().Error(line);
        return nullptr;
    }
    const PathParts p = SplitPath(at.path);
    Palette own;
    try {
        const Reader values(at.values, p.inner + ".values", [&](const std::string& w) { engine.log().Warning(p.prefix + w); });
        return found->second.factory(Context{engine, parent, at, values, palette ? *palette : own});
    } catch (const BadValue& e) {
        engine.log().Error(p.prefix + e.what() + "; it is not placed");
        return nullptr;
    }
}

std::vector<Solid> Solids(const LevelCatalogue::PrefabPlacement& at) {
    auto found = Registry().find(at.prefab);
    if (found == Registry().end() || !found->second.solids) return {};
    try {
        return found->second.solids(at, Reader(at.values, SplitPath(at.path).inner + ".values"));
    } catch (const BadValue&) {
        return {};
    }
}

}  // namespace game::prefabs
