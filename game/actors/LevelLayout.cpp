#include "game/actors/LevelLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/math/ConvexPolygon.h"
#include "engine/math/Euler.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "game/actors/EnemyPrefabs.h"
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
namespace polygon = engine::polygon;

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

// A road's stretches: each a rectangle along it, reaching half the road's width past an inner
// corner so the bend has no gap.
struct Stretch {
    vec2 centre{0.0f}, along{0.0f, 1.0f};
    float length = 0.0f, width = 0.0f;
    size_t road = 0, index = 0;
    polygon::Polygon area;
};

std::vector<Stretch> RoadStretches(const Level& level) {
    std::vector<Stretch> stretches;
    for (size_t r = 0; r < level.roads.size(); ++r) {
        const auto& road = level.roads[r];
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            vec2 a = road.points[i], b = road.points[i + 1];
            const float length = glm::distance(a, b);
            if (length < 0.01f) continue;
            const vec2 along = (b - a) / length;
            if (i > 0) a -= along * road.width * 0.5f;
            if (i + 2 < road.points.size()) b += along * road.width * 0.5f;
            Stretch s;
            s.centre = (a + b) * 0.5f;
            s.along = along;
            s.length = glm::distance(a, b);
            s.width = road.width;
            s.road = r;
            s.index = i;
            s.area = polygon::Rectangle(s.centre, along, s.length, s.width);
            stretches.push_back(std::move(s));
        }
    }
    return stretches;
}

constexpr float kTextureMetres = 4.0f;  // the ground texture repeats this often
constexpr float kRoadTop = 0.04f;       // a road's surface stands this far above the ground

void Grow(engine::Mesh& m, vec3 v) {
    if (m.vertices.empty()) m.boundsMin = m.boundsMax = v;
    m.boundsMin = glm::min(m.boundsMin, v);
    m.boundsMax = glm::max(m.boundsMax, v);
}

// A flat convex piece `y` high, as a fan: corners counter-clockwise seen from above (x, z), so
// cross(b - a, c - a) points down, into the ground, as the grids are wound.
void AppendFlat(engine::Mesh& m, const polygon::Polygon& piece, float y) {
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (vec2 c : piece) {
        const vec3 v(c.x, y, c.y);
        Grow(m, v);
        m.vertices.push_back(v);
        m.normals.push_back(vec3(0, 1, 0));
        m.uv.push_back(c / kTextureMetres);
    }
    for (uint32_t i = 1; i + 1 < piece.size(); ++i) m.indices.insert(m.indices.end(), {first, first + i, first + i + 1});
}

// The holes whose box meets the rectangle lo..hi.
std::vector<polygon::Polygon> HolesNear(const std::vector<polygon::Polygon>& holes, vec2 lo, vec2 hi) {
    std::vector<polygon::Polygon> near;
    for (const auto& h : holes) {
        vec2 hlo = h[0], hhi = h[0];
        for (vec2 c : h) {
            hlo = glm::min(hlo, c);
            hhi = glm::max(hhi, c);
        }
        if (hlo.x < hi.x && hlo.y < hi.y && lo.x < hhi.x && lo.y < hhi.y) near.push_back(h);
    }
    return near;
}

// Takes the holes out of the triangles from `firstIndex` on: a triangle that meets one is
// replaced by the pieces of it outside every hole, their corners' height, normal and texture
// place taken from the triangle's own.
void CutTriangles(engine::Mesh& m, size_t firstIndex, const std::vector<polygon::Polygon>& holes) {
    std::vector<uint32_t> kept(m.indices.begin(), m.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex));
    const std::vector<uint32_t> cells(m.indices.begin() + static_cast<std::ptrdiff_t>(firstIndex), m.indices.end());
    for (size_t t = 0; t + 2 < cells.size(); t += 3) {
        const uint32_t id[3] = {cells[t], cells[t + 1], cells[t + 2]};
        const polygon::Polygon tri{vec2(m.vertices[id[0]].x, m.vertices[id[0]].z), vec2(m.vertices[id[1]].x, m.vertices[id[1]].z),
                                   vec2(m.vertices[id[2]].x, m.vertices[id[2]].z)};
        const std::vector<polygon::Polygon> near =
            HolesNear(holes, glm::min(tri[0], glm::min(tri[1], tri[2])), glm::max(tri[0], glm::max(tri[1], tri[2])));
        bool cut = false;
        for (const auto& h : near) cut = cut || polygon::Overlap(tri, h);
        if (!cut) {
            kept.insert(kept.end(), id, id + 3);
            continue;
        }
        const float whole = polygon::Area(tri);
        if (whole <= 0.0f) continue;  // a triangle on its edge draws nothing anyway
        for (const polygon::Polygon& piece : polygon::Subtract(tri, near)) {
            const uint32_t first = static_cast<uint32_t>(m.vertices.size());
            for (vec2 c : piece) {
                // Barycentric weights of the corner in the triangle.
                const float w0 = polygon::Area({c, tri[1], tri[2]}) / whole, w1 = polygon::Area({tri[0], c, tri[2]}) / whole;
                const float w2 = 1.0f - w0 - w1;
                const vec3 v(c.x, m.vertices[id[0]].y * w0 + m.vertices[id[1]].y * w1 + m.vertices[id[2]].y * w2, c.y);
                Grow(m, v);
                m.vertices.push_back(v);
                m.normals.push_back(glm::normalize(m.normals[id[0]] * w0 + m.normals[id[1]] * w1 + m.normals[id[2]] * w2));
                m.uv.push_back(m.uv[id[0]] * w0 + m.uv[id[1]] * w1 + m.uv[id[2]] * w2);
            }
            for (uint32_t i = 1; i + 1 < piece.size(); ++i) kept.insert(kept.end(), {first, first + i, first + i + 1});
        }
    }
    m.indices = std::move(kept);
}

// A hilly patch's surface, `centre` its middle: the cells lying flat with flat ground all round
// their corners (so their normals point straight up) merged into rectangles, which draw exactly
// the same with a fraction of the triangles; the rest as the grid's own two triangles a cell.
void AppendGrid(engine::Mesh& m, const engine::HeightGrid& grid, vec3 centre, const std::vector<polygon::Polygon>& holes) {
    const int cellsX = grid.columns - 1, cellsZ = grid.rows - 1;
    auto corner = [&](int i, int k) {
        const vec3 p = grid.Point(i, k);
        return vec2(centre.x + p.x, centre.z + p.z);
    };
    std::vector<char> level(static_cast<size_t>(grid.columns) * grid.rows);
    for (int k = 0; k < grid.rows; ++k)
        for (int i = 0; i < grid.columns; ++i)
            level[static_cast<size_t>(k) * grid.columns + i] = grid.At(i, k) == 0.0f && grid.Normal(i, k) == vec3(0, 1, 0);
    auto levelAt = [&](int i, int k) { return level[static_cast<size_t>(k) * grid.columns + i] != 0; };
    std::vector<char> plain(static_cast<size_t>(cellsX) * cellsZ), used(plain.size(), 0);
    for (int k = 0; k < cellsZ; ++k)
        for (int i = 0; i < cellsX; ++i)
            plain[static_cast<size_t>(k) * cellsX + i] = levelAt(i, k) && levelAt(i + 1, k) && levelAt(i, k + 1) && levelAt(i + 1, k + 1);
    auto open = [&](int i, int k) {
        const size_t c = static_cast<size_t>(k) * cellsX + i;
        return plain[c] && !used[c];
    };
    // Greedy rectangles: as wide as the row allows, then as deep as every row below allows.
    for (int k = 0; k < cellsZ; ++k)
        for (int i = 0; i < cellsX; ++i) {
            if (!open(i, k)) continue;
            int w = 1, h = 1;
            while (i + w < cellsX && open(i + w, k)) ++w;
            for (bool more = true; more && k + h < cellsZ;) {
                for (int x = i; x < i + w && more; ++x) more = open(x, k + h);
                if (more) ++h;
            }
            for (int z = k; z < k + h; ++z)
                for (int x = i; x < i + w; ++x) used[static_cast<size_t>(z) * cellsX + x] = 1;
            const vec2 lo = corner(i, k), hi = corner(i + w, k + h);
            for (const polygon::Polygon& piece : polygon::Subtract({lo, vec2(hi.x, lo.y), hi, vec2(lo.x, hi.y)}, HolesNear(holes, lo, hi)))
                AppendFlat(m, piece, centre.y);
        }
    std::vector<uint32_t> index(level.size(), UINT32_MAX);
    auto at = [&](int i, int k) {
        uint32_t& id = index[static_cast<size_t>(k) * grid.columns + i];
        if (id == UINT32_MAX) {
            id = static_cast<uint32_t>(m.vertices.size());
            const vec3 v = centre + grid.Point(i, k);
            Grow(m, v);
            m.vertices.push_back(v);
            m.normals.push_back(grid.Normal(i, k));
            m.uv.push_back(vec2(v.x, v.z) / kTextureMetres);
        }
        return id;
    };
    const size_t first = m.indices.size();
    // The grid's own split of each cell; wound so cross(b - a, c - a) points down, into the ground.
    for (int k = 0; k < cellsZ; ++k)
        for (int i = 0; i < cellsX; ++i) {
            if (plain[static_cast<size_t>(k) * cellsX + i]) continue;
            m.indices.insert(m.indices.end(), {at(i, k), at(i + 1, k), at(i, k + 1)});
            m.indices.insert(m.indices.end(), {at(i + 1, k), at(i + 1, k + 1), at(i, k + 1)});
        }
    if (!holes.empty()) CutTriangles(m, first, holes);
}

// Ground as drawn, `y` above the level's ground: a flat piece for each flat patch and the
// sampled surface of each hilly one, with a ground texture repeating every few metres, and holes
// where something else is drawn on the ground in its place (the roads), so no pixel is shaded
// twice.
void AppendPatches(engine::Mesh& m, const std::vector<terrain::Patch>& patches, float y,
                   const std::vector<polygon::Polygon>& holes = {}) {
    for (const terrain::Patch& p : patches) {
        const vec2 lo = p.centre - p.size * 0.5f, hi = p.centre + p.size * 0.5f;
        const std::vector<polygon::Polygon> near = HolesNear(holes, lo, hi);
        if (!p.flat) {
            AppendGrid(m, p.grid, vec3(p.centre.x, y, p.centre.y), near);
            continue;
        }
        for (const polygon::Polygon& piece : polygon::Subtract({lo, vec2(hi.x, lo.y), hi, vec2(lo.x, hi.y)}, near))
            AppendFlat(m, piece, y);
    }
}

std::shared_ptr<engine::Mesh> GroundMesh(const std::vector<terrain::Patch>& patches,
                                         const std::vector<polygon::Polygon>& holes) {
    auto mesh = std::make_shared<engine::Mesh>();
    AppendPatches(*mesh, patches, 0.0f, holes);
    return mesh;
}

// The land round the level, to the fog: one lattice over the whole view, the ground's own
// rectangle cut out of it, a little lower than the ground, with the hills that stand out there.
// It is sampled coarser than the ground (it is only ever seen from afar), and each patch is a
// mesh of its own so those behind the camera are left out of a frame.
std::vector<std::shared_ptr<engine::Mesh>> SurroundingsMeshes(const Level& level, const Ground& g) {
    constexpr float kSpacing = 8.0f, kBelow = -0.06f;
    const vec2 lo = g.centre - g.size * 0.5f, hi = g.centre + g.size * 0.5f;
    const std::vector<polygon::Polygon> ground{{lo, vec2(hi.x, lo.y), hi, vec2(lo.x, hi.y)}};
    std::vector<std::shared_ptr<engine::Mesh>> meshes;
    for (const terrain::Patch& p : terrain::Patches(level, g.centre, g.size + vec2(2.0f * kSurroundings), kSpacing)) {
        auto mesh = std::make_shared<engine::Mesh>();
        AppendPatches(*mesh, {p}, kBelow, ground);
        if (!mesh->indices.empty()) meshes.push_back(std::move(mesh));
    }
    return meshes;
}

// The ground and the land round it go after everything standing on them, so what stands in
// front of them hides them before they are shaded.
constexpr int kGroundDrawOrder = 1;

void BuildGround(engine::Engine& e, GameObject* parent, const Level& level, prefabs::Palette& palette) {
    const Ground g = GroundOf(level);
    const vec4 colour(level.terrain.colour, 1.0f);
    const std::vector<terrain::Patch> patches = terrain::Patches(level, g.centre, g.size);
    std::vector<polygon::Polygon> roads;
    for (const Stretch& s : RoadStretches(level)) roads.push_back(s.area);
    GameObject* ground = e.CreateGameObject("Ground", parent);
    auto* filter = ground->AddComponent<engine::MeshFilter>();
    filter->sharedMesh = GroundMesh(patches, roads);
    auto paint = palette.Get("Ground", colour);
    paint->mainTexture = "Textures/Ground";
    paint->drawOrder = kGroundDrawOrder;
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
    auto landPaint = palette.Get("Surroundings", vec4(vec3(colour) * 0.72f, 1.0f));
    landPaint->mainTexture = "Textures/Ground";
    landPaint->drawOrder = kGroundDrawOrder;
    for (auto& mesh : SurroundingsMeshes(level, g)) {
        GameObject* strip = e.CreateGameObject("Land", land);
        strip->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
        auto* landRenderer = strip->AddComponent<engine::MeshRenderer>();
        landRenderer->set_sharedMaterial(landPaint);
        landRenderer->castShadows = false;
    }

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

// The roads' surface as one mesh: each stretch less the stretches before it (a junction is
// shaded once), with a skirt down to the ground round every stretch, so the hole cut in the
// ground under it never shows at its edge; and a centre line along each stretch.
std::shared_ptr<engine::Mesh> RoadSurfaceMesh(const std::vector<Stretch>& stretches) {
    auto mesh = std::make_shared<engine::Mesh>();
    engine::Mesh& m = *mesh;
    std::vector<polygon::Polygon> before;
    for (const Stretch& s : stretches) {
        for (const polygon::Polygon& piece : polygon::Subtract(s.area, before)) AppendFlat(m, piece, kRoadTop);
        before.push_back(s.area);
    }
    for (const Stretch& s : stretches)
        for (size_t i = 0; i < s.area.size(); ++i) {
            const vec2 a = s.area[i], b = s.area[(i + 1) % s.area.size()];
            const vec2 d = glm::normalize(b - a);
            const vec3 out(d.y, 0.0f, -d.x);  // the right of a corner-to-corner walk round it
            const uint32_t first = static_cast<uint32_t>(m.vertices.size());
            for (vec3 v : {vec3(a.x, kRoadTop, a.y), vec3(b.x, kRoadTop, b.y), vec3(a.x, 0.0f, a.y), vec3(b.x, 0.0f, b.y)}) {
                Grow(m, v);
                m.vertices.push_back(v);
                m.normals.push_back(out);
                m.uv.push_back(vec2(glm::dot(vec2(v.x, v.z), d), v.y) / kTextureMetres);
            }
            // Wound so cross(b - a, c - a) points into the road.
            uint32_t tri[2][3] = {{first, first + 1, first + 2}, {first + 1, first + 3, first + 2}};
            const vec3 n = glm::cross(m.vertices[first + 1] - m.vertices[first], m.vertices[first + 2] - m.vertices[first]);
            for (auto& t : tri) {
                if (glm::dot(n, out) > 0.0f) std::swap(t[1], t[2]);
                m.indices.insert(m.indices.end(), t, t + 3);
            }
        }
    return mesh;
}

void BuildRoads(engine::Engine& e, GameObject* parent, const Level& level, prefabs::Palette& palette) {
    GameObject* roads = e.CreateGameObject("Roads", parent);
    const std::vector<Stretch> stretches = RoadStretches(level);
    if (stretches.empty()) return;
    GameObject* surface = e.CreateGameObject("RoadSurface", roads);
    surface->AddComponent<engine::MeshFilter>()->sharedMesh = RoadSurfaceMesh(stretches);
    auto* renderer = surface->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterial(palette.Get("Road", {0.15f, 0.15f, 0.17f, 1.0f}));
    renderer->castShadows = false;
    const auto line = palette.Get("RoadLine", {0.9f, 0.82f, 0.3f, 1.0f});
    for (const Stretch& s : stretches) {
        GameObject* g = e.CreateGameObject("CentreLine" + std::to_string(s.road + 1) + "_" + std::to_string(s.index + 1), roads);
        g->transform()->set_position(vec3(s.centre.x, kRoadTop + 0.01f, s.centre.y));
        g->transform()->set_rotation(engine::math::Euler(vec3(0.0f, glm::degrees(std::atan2(s.along.x, s.along.y)), 0.0f)));
        engine::AddShapeMesh(*g, engine::MeshShape::Box, {0.25f, 0.02f, s.length * 0.98f}, line);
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
