/*
 * Checks which contact hooks fire, in what order and how often. A test places colliders and bodies
 * through the fixture's world, attaches a listener to the objects it watches, and advances the
 * engine, which calls the hooks. The listeners append to one vector owned by the fixture, and
 * comparing it whole catches a missing, repeated or reordered event. Where text is not enough, a
 * test defines its own small Behaviour to keep the collision or act on it.
 */
#include <gtest/gtest.h>

#include "PhysicsTestKit.h"
#include "engine/core/Collision.h"

using namespace engine;

namespace {

struct ContactLog : Behaviour {
    ENGINE_TYPE(ContactLog)
public:
    // Borrowed from the fixture and dereferenced unchecked, so it must be set before the first
    // hook runs; Listen does so as it adds the component.
    std::vector<std::string>* log = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        log->push_back(name() + " hit " + c.gameObject->name);
    }
    // The listener comes first: "Zone in Walker" means Zone's hook was handed Walker, not that
    // Zone lies inside it.
    void OnTriggerEnter(Collider& other) override { log->push_back(name() + " in " + other.name()); }
};

struct Contacts : ::testing::Test, phystest::World {
    std::vector<std::string> log;
    void Listen(GameObject* g) { g->AddComponent<ContactLog>()->log = &log; }
};

TEST_F(Contacts, LandingIsReportedOnceToBothSidesInTheFixedStep) {
    BoxCollider* ground = Ground();
    Listen(ground->gameObject());
    Rigidbody* rb = Body(Box("Crate", {0, 1.0f, 0}, {1, 1, 1}));
    Listen(rb->gameObject());
    e->Advance(2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"Ground hit Crate", "Crate hit Ground"}));
}

TEST_F(Contacts, CollisionCarriesTheOtherObjectAndPoint) {
    Ground();
    Rigidbody* rb = Body(Sphere("Ball", {0, 0.8f, 0}, 0.5f));
    struct Grab : Behaviour {
        Collision last;
        int n = 0;
        void OnCollisionEnter(const Collision& c) override { last = c, ++n; }
    };
    auto* g = rb->gameObject()->AddComponent<Grab>();
    e->Advance(1.0);
    ASSERT_EQ(g->n, 1);
    EXPECT_EQ(g->last.gameObject->name, "Ground");
    EXPECT_NEAR(g->last.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(std::abs(g->last.normal.y), 1.0f, 1e-3f);
}

TEST_F(Contacts, TriggerEnterReachesTheTriggerAndTheEnteringBody) {
    BoxCollider* finish = Box("Finish", {0, 1, 5}, {2, 2, 2});
    finish->set_isTrigger(true);
    Listen(finish->gameObject());
    GameObject* player = e->CreateGameObject("Player");
    player->transform()->set_position({0, 1, 0});
    // The body is the parent; the capsule sits on a child, as on the robot.
    GameObject* shape = e->CreateGameObject("PlayerShape", player);
    shape->AddComponent<CapsuleCollider>();
    auto* rb = player->AddComponent<Rigidbody>();
    rb->set_useGravity(false);
    Listen(player);
    Listen(shape);
    // The zone spans z 4 to 6: one second at speed 5 brings the player to about z 5, inside it,
    // and the next to about 10, past it.
    rb->set_velocity({0, 0, 5});
    e->Advance(1.0);
    EXPECT_EQ(log, (std::vector<std::string>{"Finish in PlayerShape", "PlayerShape in Finish", "Player in Finish"}));
    // No repeat while it stays inside or passes through.
    e->Advance(1.0);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(Contacts, KinematicBodiesSetOffTriggersStaticOnesDoNot) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->set_isTrigger(true);
    Listen(zone->gameObject());
    Box("Statue", {0, 0, 0}, {0.5f, 0.5f, 0.5f});  // static inside the zone: never an event
    Rigidbody* kin = Body(Sphere("Walker", {0, 0, 5}, 0.5f));
    kin->set_isKinematic(true);
    e->Step(0.02);
    EXPECT_TRUE(log.empty());
    kin->MovePosition({0, 0, 0.5f});
    // Two steps leave room for the move and then its report, while the exact list still rejects a
    // second entry.
    e->Step(0.02);
    e->Step(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone in Walker"}));
}

TEST_F(Contacts, DisabledCollidersGetNoContactsAndReenablingEntersAgain) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4});
    zone->set_isTrigger(true);
    Listen(zone->gameObject());
    Rigidbody* rb = Body(Sphere("Ball", {0, 0, 0}, 0.5f));
    rb->set_useGravity(false);
    e->Step(0.02);
    e->Step(0.02);
    ASSERT_EQ(log.size(), 1u);
    // The ball has no gravity and stays inside, so the second entry can only come from switching
    // the zone off and on.
    zone->set_enabled(false);
    e->Step(0.02);
    zone->set_enabled(true);
    e->Step(0.02);
    e->Step(0.02);
    EXPECT_EQ(log.size(), 2u);
    zone->gameObject()->SetActive(false);
    e->Step(0.02);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Contacts, IgnoredLayersNeitherCollideNorTrigger) {
    physics->IgnoreLayerCollision(layers::Player, layers::Enemy);
    BoxCollider* floor = Box("EnemyFloor", {0, -0.5f, 0}, {10, 1, 10}, layers::Enemy);
    Listen(floor->gameObject());
    Rigidbody* rb = Body(Sphere("Ghost", {0, 1, 0}, 0.5f));
    rb->gameObject()->layer = layers::Player;
    e->Advance(1.0);
    EXPECT_TRUE(log.empty());
    EXPECT_LT(rb->transform()->position().y, -1.0f);  // fell through
}

TEST_F(Contacts, AHookThatDestroysTheOtherSideIsSafe) {
    Ground();
    struct Breaker : Behaviour {
        void OnCollisionEnter(const Collision& c) override { engine().Destroy(c.gameObject); }
    };
    for (int i = 0; i < 3; ++i) {
        // All three start 0.1 above the ground, so their hooks may ask for the same Ground to be
        // destroyed more than once.
        Rigidbody* rb = Body(Sphere("Ball" + std::to_string(i), {i * 2.0f, 0.6f, 0}, 0.5f));
        rb->gameObject()->AddComponent<Breaker>();
    }
    e->Advance(0.5);
    // The ground went at the end of the frame in which the first ball landed.
    EXPECT_EQ(e->Find("Ground"), nullptr);
}

}  // namespace
