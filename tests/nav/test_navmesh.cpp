/*
 * Bakes navigation meshes and checks their shape, the paths over them and the ways they reach the
 * navigation service. Geometry comes from scene colliders or from boxes added by hand, and is
 * baked directly, by a started bake whose result is taken later, or during a scene's prepare
 * steps. The worker's result is compared with the direct one byte for byte. Other tests cover the
 * cache, tile size and bounds, refused input, and agents using a mesh that was given to the
 * service or baked on demand.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <recastnavigation/DetourNavMesh.h>

#include "engine/nav/NavMeshBake.h"
#include "engine/nav/NavMeshCache.h"

#include "NavTestKit.h"
#include "tests/support/NavMeshBytes.h"

using namespace engine;

namespace {

// This fixture leaves the level unbaked, so a test can change the scene first, as the one that
// switches the wall off does.
struct Mesh : ::testing::Test, navtest::Level {};

TEST_F(Mesh, BakesFromStaticCollidersAndLeavesObstaclesOut) {
    ASSERT_TRUE(nav->BuildFromScene());
    const NavMesh& m = *nav->navMesh();
    EXPECT_GT(m.polygonCount(), 0);
    NavMeshHit hit;
    ASSERT_TRUE(m.SamplePosition({-10, 0, 5}, hit, 1.0f));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
    EXPECT_NEAR(hit.position.x, -10.0f, 1e-3f);
    // The wall's top is too narrow to stand on and its foot is kept an agent radius clear.
    EXPECT_FALSE(m.SamplePosition({0, 3, 0}, hit, 0.3f));
    ASSERT_TRUE(m.SamplePosition({0, 0, 0}, hit, 2.0f));
    // Half the wall's width plus the agent's radius is 1 m; voxel rounding may take up to 0.21 m
    // of that, so the nearest point must be at least 0.79 m from the middle.
    EXPECT_GE(std::abs(hit.position.x), 0.5f + 0.5f - 0.21f);
}

TEST_F(Mesh, PathsGoAroundTheWall) {
    ASSERT_TRUE(nav->BuildFromScene());
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // A straight path would have only its two ends, so a third corner shows that it turns.
    ASSERT_GE(path.corners.size(), 3u);
    // The wall ends at z = 8. From (-10, 0) to (0, 8) is sqrt(164) = 12.8 m, and the same again on
    // the far side makes 25.6 m, less half a metre of slack.
    EXPECT_GT(path.Length(), 2 * std::sqrt(100.0f + 64.0f) - 0.5f);
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_TRUE(navtest::ClearOfWall(path.corners[i - 1], path.corners[i], 0.5f)) << "leg " << i;
    EXPECT_NEAR(path.corners.back().x, 10.0f, 1e-3f);
}

TEST_F(Mesh, TriggersBodiesAndDisabledCollidersAreNotWalkedOn) {
    GameObject* crate = e->CreateGameObject("Crate");
    crate->transform()->set_position({10, 1, 10});
    crate->AddComponent<BoxCollider>()->set_size({4, 2, 4});
    crate->AddComponent<Rigidbody>();
    GameObject* zone = e->CreateGameObject("Zone");
    zone->transform()->set_position({-10, 1, -10});
    auto* z = zone->AddComponent<BoxCollider>();
    z->set_size({4, 2, 4});
    z->set_isTrigger(true);
    e->Find("Wall")->GetComponent<BoxCollider>()->set_enabled(false);
    NavMeshSources src = NavMeshSources::FromColliders(*e);
    // A box gives 12 triangles, two for each face, so a crate, zone or wall that slipped in would
    // make it 24 or more.
    EXPECT_EQ(src.triangleCount(), 12u);  // the floor only
}

TEST(MeshBuild, BadGeometryIsRefusedWithAReason) {
    std::string error;
    NavMeshSources none;
    EXPECT_EQ(NavMesh::Build(none, {}, &error), nullptr);
    EXPECT_NE(error.find("no geometry"), std::string::npos);
    NavMeshSources broken;
    broken.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    // There are three vertices, so index 7 refers to nothing. The build has to report this and
    // return null.
    broken.indices = {0, 1, 7};
    EXPECT_EQ(NavMesh::Build(broken, {}, &error), nullptr);
    EXPECT_NE(error.find("out of range"), std::string::npos);
    NavMeshSources wall;
    wall.AddBox({0, 5, 0}, {0.2f, 10, 0.2f});  // nothing an agent fits on
    EXPECT_EQ(NavMesh::Build(wall, {}, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(MeshBuild, SceneWithoutGeometryLogsAnError) {
    Engine e;
    e.log().set_echo(false);
    // Without colliders the call returns false and logs the reason; it does not throw.
    EXPECT_FALSE(e.service<Navigation>().BuildFromScene());
    EXPECT_TRUE(e.log().Contains(LogLevel::Error, "could not be built"));
}

// A scene that bakes its mesh from a description during the background load, before the
// objects exist, then builds the matching colliders.
struct BakedScene : SceneBuilder {
    std::shared_ptr<NavMesh> mesh;
    int PrepareSteps() const override { return 2; }
    void Prepare(Engine&, int step) override {
        // The steps are numbered from 0, so the bake runs in the second and last one.
        if (step != 1) return;
        // These are the same boxes that BuildLevel makes. If the two differ, agents walk on a mesh
        // that does not match the colliders.
        NavMeshSources src;
        src.AddBox({0, -0.5f, 0}, {40, 1, 40});
        src.AddBox({0, 1.5f, 0}, {1, 3, 16});
        mesh = NavMesh::Build(src, {});
    }
    void Build(Engine& e) override {
        navtest::BuildLevel(e);
        // The mesh must be in place before the walker's first step. An agent that finds no mesh
        // makes the service bake one from the scene, and the log check at the end of the test
        // would fail.
        e.service<Navigation>().SetNavMesh(mesh);
        GameObject* g = e.CreateGameObject("Walker");
        g->transform()->set_position({-10, 0, 0});
        g->AddComponent<NavMeshAgent>()->SetDestination({10, 0, 0});
    }
};

TEST(MeshBuild, BackgroundLoadBakesInAPrepareStep) {
    Engine e;
    e.log().set_echo(false);
    // A borrowed pointer to the builder, set when the factory runs. It may be followed only while
    // the load is unfinished, which is why the loop tests isDone before it.
    BakedScene* scene = nullptr;
    e.scenes().Register("GamePlay", [&] {
        auto s = std::make_unique<BakedScene>();
        scene = s.get();
        return s;
    });
    auto op = e.scenes().LoadSceneAsync("GamePlay");
    const NavMesh* baked = nullptr;
    int frames = 0;
    while (!op->isDone && frames < 10) {
        e.Step(1.0 / 60);
        ++frames;
        // The builder lives until activation; the bake is ready before the scene is.
        if (!op->isDone && scene && scene->mesh) baked = scene->mesh.get();
    }
    ASSERT_TRUE(op->isDone);
    ASSERT_NE(baked, nullptr);
    // The addresses are compared: the service must hold the very mesh baked in the prepare step,
    // not an equal one.
    EXPECT_TRUE(e.service<Navigation>().navMesh().get() == baked);
    e.Advance(15.0);
    EXPECT_NEAR(e.Find("Walker")->transform()->position().x, 10.0f, 0.05f);
    EXPECT_FALSE(e.log().Contains("Navigation mesh built from"));  // no bake after activation
}

using enginetest::TileBytes;

TEST(MeshBuild, AWorkerBakeMakesTheSameMeshTileForTileAndCountsItsTiles) {
    // A 60 x 60 m yard with a wall, in 16 tiles of 4 m: several threads take part.
    NavMeshSources src;
    src.AddBox({0, -0.5f, 0}, {60, 1, 60});
    src.AddBox({0, 1.5f, 0}, {1, 3, 16});
    NavMeshBuildSettings s;
    // At the default cell size of 0.25 m, 16 cells make a tile of 4 m, so the yard spans about 15
    // tiles each way.
    s.tileSize = 16;
    NavMeshBuildProgress progress;
    auto direct = NavMesh::Build(src, s, nullptr, &progress);
    ASSERT_NE(direct, nullptr);
    // Once the build has returned, the total and the finished count must both match the mesh.
    EXPECT_EQ(progress.tiles.load(), direct->tileCount());
    EXPECT_EQ(progress.tilesDone.load(), direct->tileCount());
    // Threads may finish their tiles in a different order each time, so the comparison is
    // repeated; the bytes must not depend on that order.
    for (int run = 0; run < 3; ++run) {
        NavMeshBake bake;
        EXPECT_FALSE(bake.started());
        bake.Start(src, s);
        ASSERT_TRUE(bake.started());
        const float early = bake.fraction();
        // The bake may be at any point by now, so only the range of the fraction can be checked.
        EXPECT_GE(early, 0.0f);
        EXPECT_LE(early, 1.0f);
        // Taken straight after the start with no loop to wait in, so Take itself has to wait for
        // the result.
        NavMeshBake::Result r = bake.Take();
        ASSERT_NE(r.mesh, nullptr) << r.error;
        EXPECT_EQ(r.triangles, src.triangleCount());
        EXPECT_GE(r.milliseconds, 0.0);
        EXPECT_EQ(TileBytes(*r.mesh), TileBytes(*direct)) << "run " << run;
    }

    struct Failure {
        const char* what;
        NavMeshSources sources;
        const char* error;
    };
    NavMeshSources flat;
    // The first triangle is valid; the second uses index 5 where only three vertices exist, so a
    // check of the first triangle alone would miss it.
    flat.AddTriangles({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2, 0, 1, 5});
    for (const Failure& f : {Failure{"nothing", {}, "no geometry"}, Failure{"bad index", flat, "out of range"}}) {
        SCOPED_TRACE(f.what);
        NavMeshBake bake;
        bake.Start(f.sources, {});
        NavMeshBake::Result r = bake.Take();
        EXPECT_EQ(r.mesh, nullptr);
        // A worker's failure comes back as text in the result, beside a null mesh.
        EXPECT_NE(r.error.find(f.error), std::string::npos) << r.error;
    }
    // Taking from a bake that was never started gives an empty result and does not wait.
    NavMeshBake never;
    EXPECT_EQ(never.Take().mesh, nullptr);
    EXPECT_EQ(never.fraction(), 0.0f);
}

// A scene that starts its bake in the first prepare step and takes it in the last, as GamePlay
// does: the load lasts the same number of frames for a bake of any size, so when the scene
// activates does not depend on the bake's timing.
struct WorkerBakedScene : SceneBuilder {
    // The side of the square floor in metres, set by the factory before the first prepare step
    // reads it.
    float floor = 40.0f;
    // A member, as the bake has to live from step 0, where it starts, to step 3, where it is
    // taken.
    NavMeshBake bake;
    std::shared_ptr<NavMesh> mesh;
    int PrepareSteps() const override { return 4; }
    // Steps 1 and 2 do nothing, which gives the bake time to run. Step 3 takes the result even if
    // it has to wait, so a slow bake makes that step longer but adds no frames.
    void Prepare(Engine&, int step) override {
        if (step == 0) {
            NavMeshSources src;
            src.AddBox({0, -0.5f, 0}, {floor, 1, floor});
            src.AddBox({0, 1.5f, 0}, {1, 3, 16});
            NavMeshBuildSettings s;
            s.tileSize = 32;
            bake.Start(std::move(src), s);
        }
        if (step == 3) mesh = bake.Take().mesh;
    }
    float PreparedFraction() const override { return bake.fraction(); }
    void Build(Engine& e) override {
        navtest::BuildLevel(e);
        e.service<Navigation>().SetNavMesh(mesh);
    }
};

TEST(MeshBuild, AWorkerBakedLoadTakesTheSameFramesWhateverTheBakeTakes) {
    std::vector<int> framesPerLoad;
    // The second floor has sixteen times the area of the first, so the two bakes differ widely in
    // work.
    for (float floor : {40.0f, 160.0f}) {
        SCOPED_TRACE(floor);
        Engine e;
        e.log().set_echo(false);
        e.scenes().Register("GamePlay", [floor] {
            auto s = std::make_unique<WorkerBakedScene>();
            s->floor = floor;
            return s;
        });
        auto op = e.scenes().LoadSceneAsync("GamePlay");
        std::vector<float> seen;
        int frames = 0;
        while (!op->isDone && frames < 20) {
            e.Step(1.0 / 60);
            ++frames;
            seen.push_back(op->progress);
        }
        ASSERT_TRUE(op->isDone);
        framesPerLoad.push_back(frames);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));  // the bar never goes back
        ASSERT_NE(e.service<Navigation>().navMesh(), nullptr);
        NavMeshHit hit;
        // The point lies 2 m inside the floor's edge, at x = 18 or 78. The second is off the small
        // floor, so a mesh baked for the wrong size would fail here.
        EXPECT_TRUE(e.service<Navigation>().SamplePosition({floor * 0.5f - 2, 0, 0}, hit, 0.5f));
    }
    EXPECT_EQ(framesPerLoad[0], framesPerLoad[1]);
}

// The cache gives back the very mesh baked from the same input, and nothing for an input that
// differs anywhere: one vertex, one index, one setting.
TEST(MeshBuild, TheBakeCacheKeepsTheLastMeshForExactlyItsInput) {
    NavMeshSources src;
    src.AddBox({0, -0.5f, 0}, {30, 1, 30});
    NavMeshBuildSettings s;
    s.tileSize = 32;
    std::shared_ptr<NavMesh> mesh = NavMesh::Build(src, s);
    ASSERT_NE(mesh, nullptr);
    NavMeshCache cache;
    EXPECT_EQ(cache.Find(src, s), nullptr);
    cache.Store(src, s, mesh);
    // Equal shared pointers mean the same object, not a second mesh with the same content.
    EXPECT_EQ(cache.Find(src, s), mesh);

    // Each edit alters a copy of the stored input in place, and the lookup for that copy must then
    // miss.
    struct Change {
        const char* what;
        std::function<void(NavMeshSources&, NavMeshBuildSettings&)> edit;
    };
    const Change changes[] = {
        {"a vertex moved", [](NavMeshSources& v, NavMeshBuildSettings&) { v.vertices[3].x += 0.001f; }},
        {"an index changed", [](NavMeshSources& v, NavMeshBuildSettings&) { std::swap(v.indices[0], v.indices[1]); }},
        {"another box", [](NavMeshSources& v, NavMeshBuildSettings&) { v.AddBox({0, 1, 0}, {1, 2, 1}); }},
        {"no geometry", [](NavMeshSources& v, NavMeshBuildSettings&) { v = NavMeshSources{}; }},
        {"cell size", [](NavMeshSources&, NavMeshBuildSettings& t) { t.cellSize = 0.3f; }},
        {"tile size", [](NavMeshSources&, NavMeshBuildSettings& t) { t.tileSize = 16; }},
        {"partition", [](NavMeshSources&, NavMeshBuildSettings& t) { t.partition = NavMeshBuildSettings::Partition::Layers; }},
        {"walkable bounds", [](NavMeshSources&, NavMeshBuildSettings& t) { t.walkableBoundsMax = {10, 0, 10}; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Fresh copies in each round keep the changes from adding up, so every miss is caused by
        // one edit.
        NavMeshSources v = src;
        NavMeshBuildSettings t = s;
        c.edit(v, t);
        EXPECT_EQ(cache.Find(v, t), nullptr);
    }

    // A failed bake is not kept; another level's mesh takes the place of the last one.
    cache.Store(NavMeshSources{}, s, nullptr);
    // Storing a null mesh must neither replace nor remove the entry already held.
    EXPECT_EQ(cache.Find(src, s), mesh);
    NavMeshSources other;
    other.AddBox({0, -0.5f, 0}, {20, 1, 20});
    std::shared_ptr<NavMesh> second = NavMesh::Build(other, s);
    ASSERT_NE(second, nullptr);
    cache.Store(other, s, second);
    EXPECT_EQ(cache.Find(other, s), second);
    // The cache has room for one entry, so storing the second mesh has pushed out the first.
    EXPECT_EQ(cache.Find(src, s), nullptr);
    cache.Clear();
    EXPECT_TRUE(cache.empty());
    EXPECT_EQ(cache.Find(other, s), nullptr);
}

TEST(MeshBuild, TilesJoinAtTheirEdgesAndBoundsKeepTheBakeToThePlayedArea) {
    // A 100 x 20 m road with a wall across half of it, in 8 m tiles.
    NavMeshSources src;
    src.AddBox({0, -0.5f, 0}, {100, 1, 20});
    // The wall reaches from z = -10 to z = 2, which closes one side of the road and leaves the
    // strip from 2 to 10 open.
    src.AddBox({10, 1.5f, -4}, {1, 3, 12});
    NavMeshBuildSettings tiled;
    tiled.tileSize = 32;
    auto mesh = NavMesh::Build(src, tiled);
    ASSERT_NE(mesh, nullptr);
    // 100 / 8 = 12.5 and 20 / 8 = 2.5, rounded up to 13 by 3 tiles.
    EXPECT_GE(mesh->tileCount(), 13 * 3);
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-45, 0, -8}, {45, 0, -8}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_GT(path.Length(), 90.0f);  // round the wall's free end, not through it
    // The way past the wall's end near z = 2.5 is about 56 m plus 36.5 m, some 92.5 m in all. The
    // upper limit rules out long detours where tiles fail to join.
    EXPECT_LT(path.Length(), 110.0f);
    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({45, 0, 8}, hit, 0.5f));

    struct Case {
        glm::vec3 point;
        bool onMesh;
    };
    NavMeshBuildSettings bounded = tiled;
    // In z the bounds reach far past the road, so only x, from -20 to 20, cuts anything off.
    bounded.walkableBoundsMin = {-20, 0, -100};
    bounded.walkableBoundsMax = {20, 0, 100};
    auto clipped = NavMesh::Build(src, bounded);
    ASSERT_NE(clipped, nullptr);
    EXPECT_LT(clipped->tileCount(), mesh->tileCount());
    // Tiles are whole, so the walkable area reaches at most a tile (8 m) past the bounds.
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{-19, 0, 5}, true}, Case{{45, 0, 0}, false},
                          Case{{-40, 0, 0}, false}}) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(clipped->SamplePosition(c.point, hit, 0.5f), c.onMesh);
    }
    NavMeshBuildSettings outside = tiled;
    outside.walkableBoundsMin = {200, 0, 200};
    outside.walkableBoundsMax = {300, 0, 300};
    std::string error;
    // Bounds that miss the geometry altogether leave nothing to bake, and the error must name them
    // as the cause.
    EXPECT_EQ(NavMesh::Build(src, outside, &error), nullptr);
    EXPECT_NE(error.find("bounds"), std::string::npos);
}

TEST(MeshBuild, ReservedRoomKeepsTheCrowdThroughArrivals) {
    navtest::Level level;
    // The room is reserved before there is a mesh, a crowd or an agent, so the crowd has its full
    // size when the first agents bring it into being.
    level.nav->ReserveAgents(150);
    ASSERT_TRUE(level.nav->BuildFromScene());
    EXPECT_EQ(level.nav->crowd(), nullptr);  // no agents yet, no crowd
    // Places agents 1 m apart in rows of ten, all on one side of the wall, then steps once so that
    // they join the crowd.
    auto arrive = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            level.Agent("Walker", {-15.0f + static_cast<float>(i % 10), 0, -15.0f + static_cast<float>(i / 10)});
        level.e->Step(1.0 / 60);
    };
    arrive(0, 10);
    dtCrowd* crowd = level.nav->crowd();
    ASSERT_NE(crowd, nullptr);
    EXPECT_GE(level.nav->crowdCapacity(), 150);
    arrive(10, 150);
    // The same address after 140 more arrivals shows that the crowd was not replaced by a larger
    // one.
    EXPECT_EQ(level.nav->crowd(), crowd);  // never set up again
    EXPECT_EQ(level.nav->agentCount(), 150u);
}

TEST(MeshBuild, AgentsWithoutAMeshGetOneBakedFromTheScene) {
    navtest::Level level;
    NavMeshAgent* a = level.Agent("Walker", {-10, 0, 0});
    // The destination is set before any mesh exists. It has to be kept until the first step bakes
    // one, or the walker would never arrive.
    a->SetDestination({10, 0, 0});
    level.e->Step(1.0 / 60);
    EXPECT_NE(level.nav->navMesh(), nullptr);
    EXPECT_TRUE(level.e->log().Contains(LogLevel::Info, "Navigation mesh built from"));
    level.e->Advance(15.0);
    EXPECT_NEAR(a->transform()->position().x, 10.0f, 0.05f);
    // A new scene drops the old mesh.
    level.e->scenes().LoadScene("MainMenu");
    level.e->Step(1.0 / 60);
    EXPECT_EQ(level.nav->navMesh(), nullptr);
}

}  // namespace
