// The ground's hills: their shape, the cutting a road makes through one, and the patches the
// drawn surface, the colliders and the navigation mesh are made of.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "engine/core/Engine.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "game/actors/LevelLayout.h"
#include "game/actors/Terrain.h"

namespace {

using game::LevelCatalogue;
using glm::vec2;
using glm::vec3;

// 120 by 100 m round (0, 0): a round hill 6 m high at (-20, 10) and a flat-topped one 4 m high
// at (22, -20), a road along x = 40 that crosses the second one's flank; a big one out past the
// northern edge.
LevelCatalogue::Level Hilly() {
    LevelCatalogue::Level level;
    level.file = "levels/hilly.json";
    level.terrain.size = {120, 100};
    level.terrain.hills = {{{-20, 10}, 20, 6, 0}, {{22, -20}, 22, 4, 6}, {{0, 100}, 40, 12, 0}};
    level.roads.push_back({{{40, -50}, {40, 50}}, 8.0f});
    return level;
}

TEST(Terrain, HillsRiseSmoothlyAndRoadsCutThroughThemFlat) {
    const LevelCatalogue::Level level = Hilly();
    struct Case {
        vec2 at;
        float height;
        const char* what;
    } cases[] = {
        {{-20, 10}, 6.0f, "a summit"},
        {{-10, 10}, 3.0f, "halfway down: half a cosine"},
        {{-20, 30}, 0.0f, "its foot"},
        {{-20, 40}, 0.0f, "beyond it"},
        {{22, -20}, 4.0f, "a flat top's centre"},
        {{16, -20}, 4.0f, "the flat top's edge, away from the road"},
        {{40, -20}, 0.0f, "the road over the second hill's flank"},
        {{34, -20}, 0.0f, "the shoulder: 2 m past the road's edge"},
        {{50, 50}, 0.0f, "the road's far end, no hill"},
    };
    for (const Case& c : cases) EXPECT_NEAR(game::terrain::HeightAt(level, c.at), c.height, 1e-4f) << c.what;
    // The cutting's bank: from the shoulder (6 m off the road's line) to 14 m the hill rises back.
    const float uncut = 4.0f * 0.5f * (1.0f + std::cos(3.14159265f * (8.0f - 6.0f) / 16.0f));
    EXPECT_NEAR(game::terrain::HeightAt(level, {30, -20}), uncut * 0.5f, 1e-3f);  // 10 m off, halfway up the bank
    float last = 0.0f;
    for (float x = 34.0f; x >= 22.0f; x -= 0.5f) {
        const float h = game::terrain::HeightAt(level, {x, -20});
        EXPECT_GE(h, last - 1e-5f) << "the bank climbs steadily from the road, at x " << x;
        last = h;
    }
    EXPECT_NEAR(last, 4.0f, 1e-4f);
}

TEST(Terrain, PatchesCoverTheGroundOnOneLatticeAndOnlyHillyOnesHaveGrids) {
    const LevelCatalogue::Level level = Hilly();
    const auto patches = game::terrain::Patches(level, {0, 0}, {120, 100});
    ASSERT_EQ(patches.size(), 3u * 3u);  // 48 + 48 + 24 m by 48 + 48 + 4 m
    float area = 0.0f;
    int hilly = 0;
    for (const auto& p : patches) {
        area += p.size.x * p.size.y;
        EXPECT_LE(std::max(p.size.x, p.size.y), 48.0f);
        if (p.flat) {
            EXPECT_TRUE(p.grid.heights.empty());
            continue;
        }
        ++hilly;
        ASSERT_TRUE(p.grid.valid());
        EXPECT_EQ(p.grid.size(), p.size);
        // Every sample is the ground's height at its lattice point.
        for (int k = 0; k < p.grid.rows; k += 7)
            for (int i = 0; i < p.grid.columns; i += 5) {
                const vec3 at = vec3(p.centre.x, 0, p.centre.y) + p.grid.Point(i, k);
                ASSERT_FLOAT_EQ(at.y, game::terrain::HeightAt(level, {at.x, at.z})) << at.x << ", " << at.z;
                ASSERT_EQ(std::fmod(at.x + 60.0f, 1.0f), 0.0f);
            }
    }
    EXPECT_FLOAT_EQ(area, 120.0f * 100.0f);
    EXPECT_GE(hilly, 3);
    EXPECT_LT(hilly, 9) << "patches without a hill stay flat quads";
    LevelCatalogue::Level flat = Hilly();
    flat.terrain.hills.clear();
    for (const auto& p : game::terrain::Patches(flat, {0, 0}, {120, 100})) EXPECT_TRUE(p.flat);
}

// How many upward-facing triangles of a mesh lie over (x, z): what a camera above would shade there.
int Covering(const engine::Mesh& m, vec2 at) {
    int n = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        vec2 c[3];
        for (int j = 0; j < 3; ++j) c[j] = vec2(m.vertices[m.indices[t + j]].x, m.vertices[m.indices[t + j]].z);
        auto side = [](vec2 a, vec2 b, vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        const float whole = side(c[0], c[1], c[2]);
        if (std::abs(whole) < 1e-6f) continue;  // standing on its edge: a road's skirt
        const float s0 = side(c[0], c[1], at), s1 = side(c[1], c[2], at), s2 = side(c[2], c[0], at);
        if ((s0 > 0 && s1 > 0 && s2 > 0) || (s0 < 0 && s1 < 0 && s2 < 0)) ++n;
    }
    return n;
}

// The land round the level: its strips' meshes in one.
engine::Mesh LandRound(engine::Engine& e) {
    engine::Mesh all;
    engine::GameObject* land = e.Find("Surroundings");
    EXPECT_NE(land, nullptr);
    if (!land) return all;
    bool first = true;
    for (engine::Transform* strip : land->transform()->children()) {
        const engine::Mesh& m = strip->gameObject()->GetComponent<engine::MeshFilter>()->mesh();
        const uint32_t base = uint32_t(all.vertices.size());
        all.vertices.insert(all.vertices.end(), m.vertices.begin(), m.vertices.end());
        for (uint32_t i : m.indices) all.indices.push_back(base + i);
        all.boundsMin = first ? m.boundsMin : glm::min(all.boundsMin, m.boundsMin);
        all.boundsMax = first ? m.boundsMax : glm::max(all.boundsMax, m.boundsMax);
        first = false;
    }
    return all;
}

struct BuiltTerrain : ::testing::Test {
    std::unique_ptr<engine::Engine> e = std::make_unique<engine::Engine>();
    void SetUp() override {
        e->log().set_echo(false);
        game::layout::Build(*e, e->CreateGameObject("Level"), Hilly());
    }
};

TEST_F(BuiltTerrain, TheDrawnGroundTheCollidersAndTheNavigationMeshAgreeOnTheHills) {
    for (auto& entry : e->log().entries()) EXPECT_LT(entry.level, engine::LogLevel::Warning) << entry.text;
    auto& physics = e->service<engine::Physics>();
    // The surface drawn, the surface collided with and the ground's own height, at points on,
    // between and off the hills.
    const engine::Mesh& drawn = e->Find("Ground")->GetComponent<engine::MeshFilter>()->mesh();
    for (vec2 at : {vec2(-20, 10), vec2(-13.5f, 4.25f), vec2(27.7f, -11.2f), vec2(0, -40), vec2(40, -20)}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        const float h = game::terrain::HeightAt(Hilly(), at);
        engine::RaycastHit hit;
        ASSERT_TRUE(physics.Raycast({at.x, 30, at.y}, {0, -1, 0}, hit, 60.0f));
        EXPECT_NEAR(hit.point.y, h, 0.05f) << "collided with";
        // The drawn surface at the nearest sample (a flat patch has its corners only).
        const vec2 sample = glm::round(at);
        bool found = false;
        for (const vec3& v : drawn.vertices)
            if (vec2(v.x, v.z) == sample) {
                found = true;
                EXPECT_NEAR(v.y, game::terrain::HeightAt(Hilly(), sample), 1e-4f) << "drawn";
            }
        EXPECT_TRUE(found || h == 0.0f) << "a hill's every sample is drawn";
    }
    EXPECT_GT(drawn.vertices.size(), 1000u) << "the hills are drawn as their samples";
    EXPECT_GE(drawn.boundsMax.y, 6.0f - 1e-4f);
    EXPECT_EQ(drawn.normals.size(), drawn.vertices.size());
    EXPECT_LE(drawn.boundsMax.z, 50.0f + 1e-3f);
    // The hill past the edge stands on the land round the level, seen and never walked on.
    const engine::Mesh land = LandRound(*e);
    EXPECT_NEAR(land.boundsMax.y, 12.0f - 0.06f, 0.2f);  // its summit's nearest sample, 8 m apart
    EXPECT_NEAR(land.boundsMin.y, -0.06f, 1e-3f);
    EXPECT_LE(land.boundsMax.x - land.boundsMin.x, 120.0f + 600.0f + 8.0f);

    std::string error;
    auto mesh = engine::NavMesh::Build(game::layout::NavSources(Hilly()),
                                       game::layout::NavSettings(Hilly(), engine::NavMeshBuildSettings{}), &error);
    ASSERT_TRUE(mesh) << error;
    engine::NavMeshHit top;
    ASSERT_TRUE(mesh->SamplePosition({-20, 6, 10}, top, 1.0f));
    EXPECT_NEAR(top.position.y, 6.0f, 0.5f);
    engine::NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({0, 0, -40}, {-20, 6, 10}, path));
    EXPECT_EQ(path.status, engine::NavMeshPathStatus::Complete) << "up the hill from the flat";
    // Nothing walkable inside the hill, on the flat tiles under it.
    engine::NavMeshHit inside;
    EXPECT_FALSE(mesh->SamplePosition({-20, 0, 10}, inside, 1.0f));
}

// Whether a point lies on a road's stretch: each a rectangle along it, reaching half the road's
// width past an inner corner.
bool OnRoad(const LevelCatalogue::Level& level, vec2 p) {
    for (const auto& road : level.roads)
        for (size_t i = 0; i + 1 < road.points.size(); ++i) {
            vec2 a = road.points[i], b = road.points[i + 1];
            const vec2 along = glm::normalize(b - a);
            if (i > 0) a -= along * road.width * 0.5f;
            if (i + 2 < road.points.size()) b += along * road.width * 0.5f;
            const float t = glm::dot(p - a, along), across = glm::dot(p - a, vec2(-along.y, along.x));
            if (t > 0.0f && t < glm::distance(a, b) && std::abs(across) < road.width * 0.5f) return true;
        }
    return false;
}

TEST(BuiltLand, EveryPointOfTheLandIsDrawnOnceByTheGroundTheRoadsOrTheLandRound) {
    // The hilly level with a second road: from a junction with the first, slanting down through
    // the second hill's flank, then bending west.
    LevelCatalogue::Level level = Hilly();
    level.roads.push_back({{{40, 0}, {0, -30}, {-40, -30}}, 6.0f});
    auto e = std::make_unique<engine::Engine>();
    e->log().set_echo(false);
    game::layout::Build(*e, e->CreateGameObject("Level"), level);
    const engine::Mesh& ground = e->Find("Ground")->GetComponent<engine::MeshFilter>()->mesh();
    const engine::Mesh& road = e->Find("RoadSurface")->GetComponent<engine::MeshFilter>()->mesh();
    const engine::Mesh land = LandRound(*e);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-360.0f, 360.0f), z(-350.0f, 350.0f), u(0.0f, 1.0f);
    int onRoad = 0, onGround = 0;
    for (int i = 0; i < 1200; ++i) {
        // Near the level and its roads more often: that is where the cuts are.
        vec2 at;
        switch (i % 4) {
            case 0: at = vec2(x(rng), z(rng)); break;
            case 1: at = vec2(x(rng), z(rng)) * 0.18f; break;
            case 2: at = vec2(40.0f + x(rng) / 60.0f, z(rng) / 7.0f); break;
            default: at = glm::mix(vec2(44, 2), vec2(-42, -30), u(rng)) + vec2(0, x(rng) / 40.0f); break;
        }
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        const bool inLevel = std::abs(at.x) < 60.0f && std::abs(at.y) < 50.0f;
        const bool inRoad = OnRoad(level, at);
        ASSERT_EQ(Covering(road, at), inRoad ? 1 : 0) << "a road is drawn once, at a junction and a bend too";
        ASSERT_EQ(Covering(ground, at), inLevel && !inRoad ? 1 : 0) << "the ground is drawn where no road is";
        ASSERT_EQ(Covering(land, at), inLevel ? 0 : 1) << "the land round is drawn only past the edge";
        onRoad += inRoad;
        onGround += inLevel && !inRoad;
    }
    EXPECT_GT(onRoad, 150);
    EXPECT_GT(onGround, 200);
    // The roads are drawn on the flat their cuttings leave, their surface a little above it.
    for (const vec3& v : road.vertices) EXPECT_TRUE(v.y == 0.0f || v.y == 0.04f) << v.y;
    for (const vec3& v : ground.vertices) {
        if (OnRoad(level, vec2(v.x, v.z))) {
            EXPECT_EQ(v.y, 0.0f);
        }
    }
    // Flat ground round a hill is drawn in a few big pieces: far fewer triangles than a grid of
    // every metre over the hilly patches.
    size_t hillyCells = 0;
    for (const auto& p : game::terrain::Patches(level, {0, 0}, {120, 100}))
        if (!p.flat) hillyCells += size_t(p.grid.columns - 1) * size_t(p.grid.rows - 1);
    EXPECT_LT(ground.triangleCount(), hillyCells);
}

}  // namespace
