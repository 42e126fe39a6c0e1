/*
 * Checks what rays, sphere casts and overlap tests find, and when changes to a collider become
 * visible to them. The tests build small scenes through the fixture's world, query them, and
 * compare the collider, distance or point with values worked out from the shapes' sizes. Switching
 * a collider off or reshaping it is expected to show at once, while a moved or scaled transform is
 * queried only after a step or SyncTransforms. The last tests cover the triangles a shape emits
 * and the scenery ray.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"

using namespace engine;

namespace {

struct Queries : ::testing::Test, phystest::World {};

TEST_F(Queries, RayHitsABoxOnAMaskedLayerAtTheRightPointAndDistance) {
    // Centre z 10 and depth 2 put the near face at z 9, hence the distance of 9 and the miss at a
    // reach of 8.9.
    BoxCollider* box = Box("Target", {0, 1, 10}, {2, 2, 2}, layers::Enemy);
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 1, 0}, {0, 0, 1}, hit, 100.0f, (1u << layers::Enemy) | 1u));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.collider.get(), box);
    EXPECT_EQ(hit.transform(), box->transform());

    // Masked out, too short, or pointing away: a miss that clears the record.
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, {0, 0, 1}, hit, 100.0f, 1u));
    EXPECT_EQ(hit.collider.get(), nullptr);
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, {0, 0, 1}, hit, 8.9f, ~0u));
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, {0, 0, -1}, hit, 100.0f, ~0u));
    EXPECT_FALSE(physics->Raycast({0, 1, 0}, {0, 0, 0}, hit, 100.0f, ~0u));
}

TEST_F(Queries, DefaultRaycastLayersSkipIgnoreRaycast) {
    Box("Hidden", {0, 0, 5}, {1, 1, 1}, layers::IgnoreRaycast);
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    // The same ray hits once the mask admits the layer, so the first miss was the mask's doing and
    // not the scene's.
    EXPECT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, INFINITY, layers::AllLayers));
}

TEST_F(Queries, TriggersBlockRaysOnlyWhenTheyAskForThem) {
    BoxCollider* trigger = Box("Zone", {0, 0, 5}, {2, 2, 2});
    trigger->set_isTrigger(true);
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~0u, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), wall);
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~0u, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), trigger);
    // This switch decides for calls that name no trigger mode; the RaycastAll below passes Collide
    // and still gets the trigger with the switch off.
    physics->queriesHitTriggers = false;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~0u));
    EXPECT_EQ(hit.collider.get(), wall);
    auto all = physics->RaycastAll({0, 0, 0}, {0, 0, 1}, 100, ~0u, QueryTriggerInteraction::Collide);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider.get(), trigger);
    EXPECT_EQ(all[1].collider.get(), wall);
}

TEST_F(Queries, RayStartingInsideAColliderIgnoresIt) {
    // The walking motor's ground check starts inside its own capsule.
    Ground();
    GameObject* body = e->CreateGameObject("Robot");
    body->transform()->set_position({0, 0, 0});
    auto* cap = body->AddComponent<CapsuleCollider>();
    cap->set_center({0, 1, 0});
    body->AddComponent<Rigidbody>();
    RaycastHit hit;
    // From y 0.1 a reach of 0.2 ends at -0.1, just enough to meet the ground at 0 after 0.1.
    ASSERT_TRUE(physics->Raycast({0, 0.1f, 0}, {0, -1, 0}, hit, 0.2f));
    EXPECT_EQ(hit.collider->name(), "Ground");
    EXPECT_NEAR(hit.distance, 0.1f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

TEST_F(Queries, SphereCastFindsALowCeilingButNotTheBodyItStartsIn) {
    Ground();
    BoxCollider* ceiling = Box("Ceiling", {0, 2.0f, 0}, {4, 0.2f, 4});
    GameObject* body = e->CreateGameObject("Robot");
    auto* cap = body->AddComponent<CapsuleCollider>();
    cap->set_height(1.8f);
    cap->set_radius(0.3f);
    cap->set_center({0, 0.9f, 0});
    body->AddComponent<Rigidbody>();
    const float r = cap->radius() * 0.5f;
    RaycastHit hit;
    // With r 0.15 the sphere starts inside the capsule, which spans y 0 to 1.8. A travel of 1.65
    // lifts its top from 0.3 to 1.95, so it meets the underside at 1.9 after 1.6.
    ASSERT_TRUE(physics->SphereCast({0, r, 0}, r, {0, 1, 0}, hit, 1.8f - r));
    EXPECT_EQ(hit.collider.get(), ceiling);
    EXPECT_NEAR(hit.distance, 1.9f - 2 * r, 2e-3f);  // the sphere's top meets the ceiling's underside
    EXPECT_NEAR(hit.point.y, 1.9f, 2e-3f);
    ceiling->transform()->set_position({0, 3.0f, 0});
    e->Step(1.0 / 60);
    EXPECT_FALSE(physics->SphereCast({0, r, 0}, r, {0, 1, 0}, hit, 1.8f - r));
}

TEST_F(Queries, OverlapSphereFindsExactlyTheCollidersInsideInCreationOrder) {
    Sphere("far", {5, 0, 0}, 0.5f);
    SphereCollider* b = Sphere("b", {1.4f, 0, 0}, 0.5f);         // reaches 0.9: inside r = 1
    BoxCollider* a = Box("a", {0, 0, 0.5f}, {1, 1, 1});
    Box("justOutside", {0, 0, -1.51f}, {1, 1, 1});                // nearest face at 1.01
    BoxCollider* trig = Box("zone", {0, 0.5f, 0}, {1, 1, 1});
    trig->set_isTrigger(true);
    SphereCollider* enemy = Sphere("enemy", {0, -0.9f, 0}, 0.2f, layers::Enemy);
    // The order is that of creation, not nearness: b, 0.9 away, precedes a, whose face passes
    // through the query's centre. Triggers are included when the call names no mode.
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 1.0f),
              (std::vector<Collider*>{b, a, trig, enemy}));
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 1.0f, 1u << layers::Enemy), (std::vector<Collider*>{enemy}));
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 1.0f, ~0u, QueryTriggerInteraction::Ignore),
              (std::vector<Collider*>{b, a, enemy}));

    // Into a reused list: the same answers, the old contents gone.
    std::vector<Collider*> list{a, a, a, a, a, a};
    EXPECT_EQ(physics->OverlapSphere({0, 0, 0}, 1.0f, list, ~0u, QueryTriggerInteraction::Ignore), 3u);
    EXPECT_EQ(list, (std::vector<Collider*>{b, a, enemy}));
    EXPECT_EQ(physics->OverlapSphere({0, 0, 5}, 1.0f, list), 0u);
    EXPECT_TRUE(list.empty());
}

TEST_F(Queries, DisablingOrDeactivatingRemovesFromQueriesAtOnce) {
    BoxCollider* box = Box("Target", {0, 0, 5}, {1, 1, 1});
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    box->set_enabled(false);
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    box->set_enabled(true);
    EXPECT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    box->gameObject()->SetActive(false);
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(physics->OverlapSphere({0, 0, 5}, 1).empty());
    box->gameObject()->SetActive(true);
    EXPECT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    e->Destroy(box->gameObject());
    // Unlike disabling, Destroy is given a step before the check, because the object goes at the
    // end of the frame.
    e->Step(1.0 / 60);
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}));
    EXPECT_EQ(physics->colliderCount(), 0u);
}

TEST_F(Queries, CapsuleShapeChangesAtRunTime) {
    GameObject* g = e->CreateGameObject("Robot");
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->set_height(2.0f);
    cap->set_radius(0.5f);
    cap->set_center({0, 1, 0});
    // Measures the capsule's top by a ray dropped from y 10: a hit at distance 8 gives 2. A miss
    // gives -1, which no expected height equals.
    auto top = [&] {
        RaycastHit h;
        return physics->Raycast({0, 10, 0}, {0, -1, 0}, h) ? 10.0f - h.distance : -1.0f;
    };
    EXPECT_NEAR(top(), 2.0f, 1e-3f);
    cap->set_height(1.0f);  // crouch: half height, half centre
    cap->set_center({0, 0.5f, 0});
    EXPECT_NEAR(top(), 1.0f, 1e-3f);
    cap->set_radius(0.25f);
    RaycastHit h;
    // At x 0.4 the ray would have met the old radius of 0.5 but passes outside 0.25.
    EXPECT_FALSE(physics->Raycast({0.4f, 10, 0}, {0, -1, 0}, h));
}

TEST_F(Queries, QueriesFollowTransformsMovedByCode) {
    BoxCollider* box = Box("Mover", {0, 0, 5}, {1, 1, 1});
    e->Step(1.0 / 60);
    box->transform()->set_position({0, 0, 8});
    e->Step(1.0 / 60);  // a new frame takes the move in
    RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    box->transform()->set_position({0, 0, 3});
    // No step follows this move, so SyncTransforms has to carry it into physics before the ray;
    // the near face is then at 3 - 0.5 = 2.5.
    physics->SyncTransforms();
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST_F(Queries, ScaleIsBakedIntoShapes) {
    BoxCollider* box = Box("Wide", {0, 0, 5}, {1, 1, 1});
    box->transform()->set_localScale({4, 1, 2});
    physics->SyncTransforms();
    RaycastHit hit;
    // Scaled, the box is 4 wide and 2 deep. The ray at x 1.8 hits only if the width grew, and
    // stops at 5 - 1 = 4 only if the depth did; unscaled it would be 4.5.
    ASSERT_TRUE(physics->Raycast({1.8f, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}

}  // namespace

namespace {

TEST_F(Queries, SurfaceTrianglesMatchTheShapeAndFaceOutwards) {
    GameObject* g = e->CreateGameObject("Shapes");
    g->transform()->set_position({3, 1, -2});
    g->transform()->set_eulerAngles({0, 30, 0});
    auto* box = g->AddComponent<BoxCollider>();
    box->set_size({2, 1, 3});
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->set_radius(0.7f);
    sphere->set_center({0, 2, 0});
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->set_direction(2);
    cap->set_height(3.0f);
    cap->set_radius(0.4f);
    for (Collider* c : std::vector<Collider*>{box, sphere, cap}) {
        std::vector<glm::vec3> v;
        std::vector<int> idx;
        c->AppendTriangles(v, idx);
        ASSERT_FALSE(idx.empty());
        glm::vec3 lo(1e9f), hi(-1e9f), bmin, bmax;
        for (auto& p : v) lo = glm::min(lo, p), hi = glm::max(hi, p);
        c->GetBounds(bmin, bmax);
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(lo[k], bmin[k] - 1e-4f) << c->TypeName();
            EXPECT_LE(hi[k], bmax[k] + 1e-4f) << c->TypeName();
        }
        glm::vec3 centre = c->worldCenter();
        for (size_t i = 0; i < idx.size(); i += 3) {
            glm::vec3 a = v[static_cast<size_t>(idx[i])], b = v[static_cast<size_t>(idx[i + 1])],
                      d = v[static_cast<size_t>(idx[i + 2])];
            glm::vec3 n = glm::cross(b - a, d - a);
            // For these convex shapes an outward normal points away from the centre, so its dot
            // product with the line from centre to triangle is not negative. The slack admits
            // rounding and triangles of no area.
            EXPECT_GE(glm::dot(n, (a + b + d) / 3.0f - centre), -1e-5f) << c->TypeName() << " triangle " << i / 3;
            // Every vertex lies on the surface.
            EXPECT_LT(glm::length(c->ClosestPoint(a) - a), 1e-4f);
        }
    }
}

// The ground under walking agents: the nearest scenery along a short ray, exact on a ground box
// kilometres wide wherever it is met, past bodies, triggers and masked layers, and not a box the
// ray starts in.
TEST_F(Queries, SceneryRaysMeetTheGroundExactlyAndPassBodiesTriggersAndMaskedLayers) {
    BoxCollider* ground = Box("Ground", {0, -0.5f, 0}, {3000, 1, 3000});
    BoxCollider* step = Box("Step", {40, 0.25f, 0}, {2, 0.5f, 2});
    Body(Box("Crate", {0, 0.5f, 20}, {1, 1, 1}));
    Box("Zone", {0, 0.5f, -20}, {2, 2, 2})->set_isTrigger(true);
    Box("Hidden", {-40, 0.5f, 0}, {2, 1, 2}, layers::IgnoreRaycast);
    // Spans y -1.5 to 2.5, so the ray from y 1 starts inside and must go on to the ground.
    Box("Around", {0, 0.5f, 60}, {4, 4, 4});
    struct Case {
        glm::vec3 from;
        Collider* expected;
        float y;
    };
    // Rays reach 2 down from the given point. The one over the crate starts at 1.2, above its top
    // at 1, and must pass through it to the ground at 0; the one at x 3000 lies beyond the
    // ground's edge at 1500 and finds nothing. A null collider marks an expected miss, whose y
    // goes unread.
    const Case cases[] = {
        {{0, 0.4f, 0}, ground, 0.0f},      {{1400, 0.4f, -1400}, ground, 0.0f}, {{40, 0.9f, 0}, step, 0.5f},
        {{0, 1.2f, 20}, ground, 0.0f},     {{0, 1.2f, -20}, ground, 0.0f},      {{-40, 1.2f, 0}, ground, 0.0f},
        {{0, 1.0f, 60}, ground, 0.0f},     {{3000, 0.4f, 0}, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool found = physics->RaycastScenery(c.from, {0, -1, 0}, hit, 2.0f);
        EXPECT_EQ(found, c.expected != nullptr) << c.from.x << "," << c.from.z;
        EXPECT_EQ(hit.collider.get(), c.expected) << c.from.x << "," << c.from.z;
        if (!found) continue;
        // The tolerance is a hundred times tighter than the 1e-3 of the plain rays above, and must
        // hold 1400 from the ground's centre too.
        EXPECT_NEAR(hit.point.y, c.y, 1e-5f) << c.from.x << "," << c.from.z;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-6f);
    }
}

}  // namespace
