// Ground shaped by a height grid: rays, bodies and the inside tests meet the very triangles the
// grid describes, and a bad grid is refused without losing the old one.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestKit.h"
#include "engine/math/HeightGrid.h"
#include "engine/nav/NavMeshSources.h"
#include "engine/physics/HeightfieldCollider.h"

using namespace engine;

namespace {

// A ramp rising along +x: height x / 2 over 21 by 11 samples a metre apart (x -10..10, z -5..5),
// with one bump sample, so the triangle split shows.
HeightGrid Ramp() {
    HeightGrid g;
    g.columns = 21;
    g.rows = 11;
    g.spacing = 1.0f;
    for (int k = 0; k < g.rows; ++k)
        for (int i = 0; i < g.columns; ++i) g.heights.push_back((i - 10) * 0.5f + 5.0f);
    g.heights[5 * 21 + 15] += 2.0f;  // the sample at x 5, z 0
    return g;
}

struct Heightfield : ::testing::Test, phystest::World {
    HeightfieldCollider* ground = nullptr;
    void SetUp() override {
        GameObject* g = e->CreateGameObject("Hills");
        g->transform()->set_position({100, 1, 50});
        ground = g->AddComponent<HeightfieldCollider>();
        ASSERT_TRUE(ground->set_grid(Ramp()));
    }
};

TEST_F(Heightfield, GridHeightsFollowItsTrianglesAndItsEdges) {
    const HeightGrid g = Ramp();
    ASSERT_TRUE(g.valid());
    EXPECT_EQ(g.size(), glm::vec2(20, 10));
    struct Case {
        glm::vec2 at;
        float height;
    } cases[] = {
        {{0, 0}, 5.0f},        // a sample
        {{0.5f, 0.25f}, 5.25f},  // inside a cell on the plain ramp
        {{5, 0}, 9.5f},        // the bump's sample
        {{4.5f, 0.0f}, 8.25f},   // halfway up to it along x
        {{4.75f, 0.5f}, 8.375f},  // the upper triangle of its cell: the bump's corner weighs 0.5
        {{5.25f, -0.5f}, 8.625f}, // the lower triangle of the next cell: 0.5 again
        {{4.5f, -0.75f}, 7.25f},  // a triangle without the bump's corner: the plain ramp
        {{-30, 0}, 0.0f},      // outside: the nearest edge's
        {{30, 40}, 10.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(g.HeightAt(c.at), c.height, 1e-4f) << c.at.x << ", " << c.at.y;
    // Up-facing normals, tilted against the slope.
    const glm::vec3 n = g.Normal(2, 2);
    EXPECT_NEAR(n.x, -0.5f / std::sqrt(1.25f), 1e-4f);
    EXPECT_GT(n.y, 0.8f);

    HeightGrid bad = Ramp();
    bad.heights.pop_back();
    EXPECT_FALSE(bad.valid());
    bad = Ramp();
    bad.heights[3] = NAN;
    EXPECT_FALSE(bad.valid());
    bad = Ramp();
    bad.spacing = 0;
    EXPECT_FALSE(bad.valid());
}

TEST_F(Heightfield, RaysDownMeetTheSurfaceWhereTheGridSays) {
    const glm::vec3 origin(100, 1, 50);
    for (glm::vec2 at : {glm::vec2(0, 0), glm::vec2(-7.3f, 2.2f), glm::vec2(4.75f, 0.5f), glm::vec2(4.5f, -0.75f),
                         glm::vec2(9.9f, -4.9f)}) {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        const glm::vec3 above = origin + glm::vec3(at.x, 30, at.y);
        RaycastHit hit;
        ASSERT_TRUE(physics->Raycast(above, {0, -1, 0}, hit, 100.0f));
        EXPECT_EQ(hit.collider.get(), ground);
        EXPECT_NEAR(hit.point.y, origin.y + Ramp().HeightAt(at), 2e-3f);
        EXPECT_NEAR(ground->SurfaceHeight(above), hit.point.y, 2e-3f);
    }
    // The plain ramp's normal leans back down the slope.
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({92, 30, 52}, {0, -1, 0}, hit, 100.0f));
    EXPECT_NEAR(hit.normal.x, -0.5f / std::sqrt(1.25f), 1e-3f);
    // Past its edge there is nothing; from under the surface the ground is passed through.
    EXPECT_FALSE(physics->Raycast({100, 30, 56}, {0, -1, 0}, hit, 100.0f));
    EXPECT_FALSE(physics->Raycast({100, 5, 50}, {0, -1, 0}, hit, 100.0f));
}

TEST_F(Heightfield, InsideAndOverlapTestsFollowTheSurface) {
    struct Case {
        glm::vec3 at;  // relative to the grid's centre
        bool inside;
        float sphere;       // a radius that still reaches the surface
        float shortSphere;  // one that does not
    } cases[] = {
        {{0, 4.9f, 0}, true, 0.0f, 0.0f},
        {{0, 5.5f, 0}, false, 0.5f, 0.4f},  // 0.5 / sqrt(1.25) from the slope
        // On the ramp, 1 m straight up is 1 / sqrt(1.25) m from the slope.
        {{-5, 3.5f, 0}, false, 0.9f, 0.85f},
        {{0, 5.5f, 6}, false, 1.2f, 0.9f},  // beyond the far side (z 5), level with the edge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y << ", " << c.at.z);
        const glm::vec3 world = glm::vec3(100, 1, 50) + c.at;
        EXPECT_EQ(ground->ContainsPoint(world), c.inside);
        if (c.inside) continue;
        EXPECT_TRUE(ground->OverlapsSphere(world, c.sphere));
        EXPECT_FALSE(ground->OverlapsSphere(world, c.shortSphere));
        const float distance = glm::distance(ground->ClosestPoint(world), world);
        EXPECT_LE(distance, c.sphere + 1e-3f);
        EXPECT_GT(distance, c.shortSphere);
    }
}

TEST_F(Heightfield, ABallRollsDownTheSlopeOnItsSurface) {
    Rigidbody* ball = Body(Sphere("Ball", {100 - 6, 1 + 2 + 1.0f, 48}, 0.5f));
    e->Advance(1.0);
    const glm::vec3 p = ball->transform()->position();
    EXPECT_LT(p.x, 100 - 6.5f);  // rolled down towards -x
    EXPECT_NEAR(p.y - 0.5f / std::sqrt(0.8f), 1 + Ramp().HeightAt({p.x - 100, p.z - 50}), 0.05f)
        << "resting on the slope, not sunk into it";
}

TEST_F(Heightfield, ABadGridIsRefusedAndTheOldShapeStays) {
    HeightGrid bad = Ramp();
    bad.columns = 1;
    EXPECT_FALSE(ground->set_grid(bad));
    EXPECT_EQ(ground->grid().columns, 21);
    bool logged = false;
    for (auto& entry : e->log().entries())
        logged |= entry.level == LogLevel::Error && entry.text.find("Hills: a heightfield needs") == 0;
    EXPECT_TRUE(logged);
    RaycastHit hit;
    EXPECT_TRUE(physics->Raycast({100, 30, 50}, {0, -1, 0}, hit, 100.0f));
}

TEST_F(Heightfield, ItsTrianglesFaceUpForTheNavigationMesh) {
    NavMeshSources sources;
    sources.AddCollider(*ground);
    ASSERT_EQ(sources.triangleCount(), 20u * 10u * 2u);
    for (size_t t = 0; t < sources.triangleCount(); ++t) {
        const glm::vec3 a = sources.vertices[sources.indices[t * 3]], b = sources.vertices[sources.indices[t * 3 + 1]],
                        c = sources.vertices[sources.indices[t * 3 + 2]];
        ASSERT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << t;
        ASSERT_NEAR(a.y, 1 + Ramp().HeightAt({a.x - 100, a.z - 50}), 1e-4f);
    }
}

}  // namespace
