#include "game/actors/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "game/actors/EnemyPrefabs.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "game/actors/RotateSkyBox.h"
#include "game/actors/Terrain.h"

namespace game::layout {

namespace {

using engine::GameObject;
using glm::vec2;
using glm::vec3;
using glm::vec4;
using Level = LevelCatalogue::Level;
using prefabs::Solid;

constexpr float kMaxTile = 50.0f;       // ground collider tiles are at most this wide
constexpr float kNoTerrainMargin = 30.0f;  // ground round a level without terrain of its own
constexpr float kSurroundings = 300.0f;  // land drawn past the edge, to the horizon's fog
constexpr float kEdgeHeight = 1.2f;      // the barrier along the edge, as drawn
constexpr float kEdgeWall = 6.0f;        // and as it stops a jumping car
constexpr float kEdgeThickness = 0.6f;
constexpr float kNavHeight = 200.0f;     // the mesh's bounds reach this far above and below the ground

// Boxes of the ground tiles: whole tiles of equal size covering the ground, tops at y = 0.
std::vector<Solid> GroundTiles(const Ground& g) {
    const int nx = std::max(1, static_cast<int>(std::ceil(g.size.x / kMaxTile)));
    const int nz = std::max(1, static_cast<int>(std::ceil(g.size.y / kMaxTile)));
    const vec2 tile(g.size.x / nx, g.size.y / nz);
    std::vector<Solid> tiles;
    for (int i = 0; i < nx; ++i)
        for (int k = 0; k < nz; ++k)
            tiles.push_back({vec3(g.centre.x - g.size.x * 0.5f + (i + 0.5f) * tile.x, -0.5f,
                                  g.centre.y - g.size.y * 0.5f + (k + 0.5f) * tile.y),
                             vec3(tile.x, 1.0f, tile.y)});
    return tiles;
}

// The four sides of the edge, standing just outside the ground.
std::vector<Solid> EdgeWalls(const Ground& g, float height) {
    const float t = kEdgeThickness;
    const vec2 half = g.size * 0.5f;
    return {{vec3(g.centre.x, height * 0.5f, g.centre.y - half.y - t * 0.5f), vec3(g.size.x + 2 * t, height, t)},
            {vec3(g.centre.x, height * 0.5f, g.centre.y + half.y + t * 0.5f), vec3(g.size.x + 2 * t, height, t)},
            {vec3(g.centre.x - half.x - t * 0.5f, height * 0.5f, g.centre.y), vec3(t, height, g.size.y)},
            {vec3(g.centre.x + half.x + t * 0.5f, height * 0.5f, g.centre.y), vec3(t, height, g.size.y)}};
}

GameObject* Slab(engine::Engine& e, const std::string& name, GameObject* parent, vec3 centre, vec3 size,
                 const std::shared_ptr<engine::Material>& paint) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->transform()->set_position(centre);
    engine::AddShapeMesh(*g, engine::MeshShape::Box, size, paint);
    return g;
}

// Ground as drawn, `y` above the level's ground: a quad for each flat patch and the sampled
// surface of each hilly one, with a ground texture repeating every few metres.
void AppendPatches(engine::Mesh& m, const std::vector<terrain::Patch>& patches, float y) {
    constexpr float kTextureMetres = 4.0f;
    for (const terrain::Patch& p : patches) {
        if (!p.flat) {
            m.AppendHeightGrid(p.grid, vec3(p.centre.x, y, p.centre.y), kTextureMetres);
            continue;
        }
        // One quad, wound as the grids are: cross(b - a, c - a) points down, into the ground.
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        const vec2 half = p.size * 0.5f;
        for (vec2 corner : {vec2(-1, -1), vec2(1, -1), vec2(-1, 1), vec2(1, 1)}) {
            const vec3 v(p.centre.x + corner.x * half.x, y, p.centre.y + corner.y * half.y);
            if (m.vertices.empty()) m.boundsMin = m.boundsMax = v;
            m.boundsMin = glm::min(m.boundsMin, v);
            m.boundsMax = glm::max(m.boundsMax, v);
            m.vertices.push_back(v);
            m.normals.push_back(vec3(0, 1, 0));
            m.uv.push_back(vec2(v.x, v.z) / kTextureMetres);
        }
        m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first + 1, first + 3, first + 2});
    }
}

std::shared_ptr<engine::Mesh> GroundMesh(const std::vector<terrain::Patch>& patches) {
    auto mesh = std::make_shared<engine::Mesh>();
    AppendPatches(*mesh, patches, 0.0f);
    return mesh;
}

// The land round the level, to the fog: four strips about the ground, a little lower than it,
// with the hills that stand out there, sampled every few metres.
std::shared_ptr<engine::Mesh> SurroundingsMesh(const Level& level, const Ground& g) {
    constexpr float kSpacing = 4.0f, kBelow = -0.06f;
    auto mesh = std::make_shared<engine::Mesh>();
    const vec2 lo = g.centre - g.size * 0.5f, hi = g.centre + g.size * 0.5f;
    const vec2 outerLo = lo - vec2(kSurroundings), outerHi = hi + vec2(kSurroundings);
    const vec2 strips[4][2] = {{{outerLo.x, hi.y}, {outerHi.x, outerHi.y}},
                               {{outerLo.x, outerLo.y}, {outerHi.x, lo.y}},
                               {{outerLo.x, lo.y}, {lo.x, hi.y}},
                               {{hi.x, lo.y}, {outerHi.x, hi.y}}};
    for (const auto& strip : strips)
        AppendPatches(*mesh, terrain::Patches(level, (strip[0] + strip[1]) * 0.5f, strip[1] - strip[0], kSpacing), kBelow);
    return mesh;
}

void BuildGround(engine::Engine& e, GameObject* parent, const Level& level, prefabs::Palette& palette) {
    const Ground g = GroundOf(level);
    const vec4 colour(level.terrain.colour, 1.0f);
    const std::vector<terrain::Patch> patches = terrain::Patches(level, g.centre, g.size);
    GameObject* ground = e.CreateGameObject("Ground", parent);
    auto* filter = ground->AddComponent<engine::MeshFilter>();
    filter->sharedMesh = GroundMesh(patches);
    auto paint = palette.Get("Ground", colour);
    paint->mainTexture = "Textures/Ground";
    auto* renderer = ground->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterial(paint);
    renderer->castShadows = false;
    for (const Solid& tile : GroundTiles(g)) {
        GameObject* t = e.CreateGameObject("GroundTile", ground);
        t->transform()->set_position(tile.centre);
        t->AddComponent<engine::BoxCollider>()->set_size(tile.size);
    }
    // The hills stand on the flat tiles.
    for (const terrain::Patch& p : patches) {
        if (p.flat) continue;
        GameObject* hill = e.CreateGameObject("HillTile", ground);
        hill->transform()->set_position(vec3(p.centre.x, 0.0f, p.centre.y));
        hill->AddComponent<engine::HeightfieldCollider>()->set_grid(p.grid);
    }
    // The land beyond the edge, a little lower and darker, so the level does not end in the sky.
    GameObject* land = e.CreateGameObject("Surroundings", parent);
    land->AddComponent<engine::MeshFilter>()->sharedMesh = SurroundingsMesh(level, g);
    auto landPaint = palette.Get("Surroundings", vec4(vec3(colour) * 0.72f, 1.0f));
    landPaint->mainTexture = "Textures/Ground";
    auto* landRenderer = land->AddComponent<engine::MeshRenderer>();
    landRenderer->set_sharedMaterial(landPaint);
    landRenderer->castShadows = false;

    // A low barrier shows where the level ends; a taller wall nobody sees stops what would fly
    // over it.
    GameObject* edge = e.CreateGameObject("Edge", parent);
    const auto barrier = palette.Get("Barrier", {0.62f, 0.6f, 0.56f, 1.0f});
    for (const Solid& side : EdgeWalls(g, kEdgeHeight)) Slab(e, "Barrier", edge, side.centre, side.size, barrier);
    for (const Solid& side : EdgeWalls(g, kEdgeWall)) {
        GameObject* wall = e.CreateGameObject("EdgeWall", edge);
        wall->transform()->set_position(side.centre);
        wall->AddComponent<engine::BoxCollider>()->set_size(side.size);
    }
}

// Each stretch of a road is a Road prefab; a stretch reaches half the road's width past an inner
// corner so the bend has no gap.
void BuildRoads(engine::Engine& e, GameObject* parent, const Level& level, prefabs::Palette& palette) {
    GameObject* roads = e.CreateGameObject("Roads", parent);
    for (size_t r = 0; r < level.roads.size(); ++r) {
        const auto& road = level.roads[r];
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            vec2 a = road.points[i], b = road.points[i + 1];
            const float length = glm::distance(a, b);
            if (length < 0.01f) continue;
            const vec2 along = (b - a) / length;
            if (i > 0) a -= along * road.width * 0.5f;
            if (i + 2 < road.points.size()) b += along * road.width * 0.5f;
            LevelCatalogue::PrefabPlacement piece;
            piece.prefab = "Road";
            piece.name = "Road" + std::to_string(r + 1) + "_" + std::to_string(i + 1);
            const vec2 mid = (a + b) * 0.5f;
            piece.position = vec3(mid.x, 0.0f, mid.y);
            piece.heading = glm::degrees(std::atan2(along.x, along.y));
            piece.values = {{"length", glm::distance(a, b)}, {"width", road.width}};
            piece.path = level.file + ": roads[" + std::to_string(r) + "]";
            prefabs::Build(e, roads, piece, &palette);
        }
    }
}

}  // namespace

Ground GroundOf(const Level& level) {
    if (level.terrain.size.x > 0.0f && level.terrain.size.y > 0.0f) return {level.terrain.centre, level.terrain.size};
    vec2 lo(level.spawn.position.x, level.spawn.position.z), hi = lo;
    auto take = [&](const vec3& p) {
        lo = glm::min(lo, vec2(p.x, p.z));
        hi = glm::max(hi, vec2(p.x, p.z));
    };
    for (const auto& o : level.objectives)
        if (o.finishPoint) take(o.finishPoint->position);
    for (const auto& p : level.placements) take(p.position);
    for (const auto& item : level.items) take(item.spawn.position);
    lo -= vec2(kNoTerrainMargin);
    hi += vec2(kNoTerrainMargin);
    return {(lo + hi) * 0.5f, hi - lo};
}

void Build(engine::Engine& e, GameObject* parent, const Level& level) {
    prefabs::RegisterScenery();
    prefabs::RegisterEnemies();
    prefabs::Palette palette;
    BuildGround(e, parent, level, palette);
    BuildRoads(e, parent, level, palette);
    for (const auto& p : level.placements) prefabs::Build(e, parent, p, &palette);
}

namespace {

// The static boxes that stand on the ground: the edge and the placements' solids.
std::vector<Solid> StandingSolids(const Level& level, const Ground& g) {
    prefabs::RegisterScenery();
    std::vector<Solid> solids = EdgeWalls(g, kEdgeWall);
    for (const auto& p : level.placements) {
        std::vector<Solid> own = prefabs::Solids(p);
        solids.insert(solids.end(), own.begin(), own.end());
    }
    return solids;
}

}  // namespace

std::vector<Solid> Solids(const Level& level) {
    const Ground g = GroundOf(level);
    std::vector<Solid> solids = GroundTiles(g);
    for (const Solid& s : StandingSolids(level, g)) solids.push_back(s);
    return solids;
}

engine::NavMeshSources NavSources(const Level& level) {
    engine::NavMeshSources sources;
    const Ground g = GroundOf(level);
    for (const Solid& s : StandingSolids(level, g)) sources.AddBox(s.centre, s.size, s.rotation);
    // The ground's surface rather than its tiles' boxes: under a hill taller than an agent the
    // tiles' tops would be a floor of their own, walkable in the mesh and nowhere else.
    for (const terrain::Patch& p : terrain::Patches(level, g.centre, g.size)) {
        std::vector<vec3> v;
        std::vector<int> idx;
        if (p.flat) {
            const vec2 h = p.size * 0.5f;
            v = {vec3(-h.x, 0, -h.y), vec3(h.x, 0, -h.y), vec3(-h.x, 0, h.y), vec3(h.x, 0, h.y)};
            idx = {0, 2, 1, 1, 2, 3};  // facing up
        } else {
            p.grid.Triangles(v, idx);
        }
        for (vec3& point : v) point += vec3(p.centre.x, 0.0f, p.centre.y);
        sources.AddTriangles(v, idx);
    }
    return sources;
}

engine::NavMeshBuildSettings NavSettings(const Level& level, engine::NavMeshBuildSettings settings) {
    if (level.navigation) settings = *level.navigation;  // the level's own, over the defaults
    const Ground g = GroundOf(level);
    settings.walkableBoundsMin = vec3(g.centre.x - g.size.x * 0.5f, -kNavHeight, g.centre.y - g.size.y * 0.5f);
    settings.walkableBoundsMax = vec3(g.centre.x + g.size.x * 0.5f, kNavHeight, g.centre.y + g.size.y * 0.5f);
    return settings;
}

void ApplySky(engine::Engine& e, GameObject* parent, const Level& level) {
    const LevelCatalogue::Sky& s = level.sky;
    GameObject* sun = e.CreateGameObject("Directional Light", parent);
    sun->transform()->set_rotation(engine::math::Euler(vec3(s.lightPitch, s.lightYaw, 0.0f)));
    auto* light = sun->AddComponent<engine::Light>();
    light->color = vec4(s.lightColour, 1.0f);
    light->intensity = s.lightIntensity;
    light->shadows = engine::LightShadows::Soft;

    engine::SkyLook look;
    look.top = s.colour;
    look.horizon = s.horizon ? *s.horizon : glm::mix(s.colour, vec3(1.0f), 0.45f);
    look.ground = level.terrain.colour * 0.72f;
    look.clouds = s.clouds;
    look.stars = s.stars;
    look.cloudColor = glm::mix(s.lightColour, vec3(1.0f), 0.5f);
    auto sky = engine::MakeSkyMaterial(look);
    auto& world = e.service<engine::RenderWorld>();
    world.skybox = sky;
    world.ambientLight = vec4(s.ambient, 1.0f);
    if (s.fogEnd > s.fogStart) world.fog = engine::Fog::Linear(s.fogColour, s.fogStart, s.fogEnd);
    // The clouds and stars drift by a degree every second or two.
    GameObject* turner = e.CreateGameObject("Sky", parent);
    auto* rotate = turner->AddComponent<RotateSkyBox>();
    rotate->myMatSky = sky;
    rotate->speed = 0.6f;
}

}  // namespace game::layout
