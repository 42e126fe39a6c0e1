/*
 * Checks calls to a behaviour's methods by name, sent as a message to one object or by class name
 * across the engine's objects. Target lists its callable methods and records their arguments and a
 * call count; the tests compare these with the engine's return values and log to tell delivered,
 * ignored and refused calls apart.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;

namespace {

class Target : public Behaviour {
    ENGINE_TYPE(Target)
    ENGINE_OPERATIONS(Target, ApplyDamage, DamageGot, Ping)
public:
    int intArg = 0;
    float floatArg = 0;
    // Kept apart from the arguments, so that a delivered zero can be told from no delivery at all.
    int calls = 0;
    void ApplyDamage(int d) { intArg = d, ++calls; }
    void DamageGot(float d) { floatArg = d, ++calls; }
    void Ping() { ++calls; }
};

TEST(Messages, ReachEveryHandlerEnabledOrNotAndAreIgnoredWithoutOne) {
    auto e = enginetest::QuietEngine();
    GameObject* g = e->CreateGameObject("g");
    auto* a = g->AddComponent<Target>();
    auto* b = g->AddComponent<Target>();
    b->set_enabled(false);
    EXPECT_EQ(e->SendMessage(g, "Ping"), 2);
    EXPECT_EQ(a->calls + b->calls, 2);

    GameObject* plain = e->CreateGameObject("plain");
    EXPECT_EQ(e->SendMessage(plain, "ApplyDamage", 5), 0);
    EXPECT_TRUE(e->log().entries().empty());

    g->SetActive(false);
    // The disabled behaviour was reached above, but an inactive object passes nothing on, even to
    // its enabled one.
    EXPECT_EQ(e->SendMessage(g, "Ping"), 0);
}

struct Conversion {
    Value sent;
    int asInt;
    float asFloat;
};

class MessageConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(MessageConversion, NumbersConvertToTheHandlersType) {
    auto e = enginetest::QuietEngine();
    GameObject* g = e->CreateGameObject("g");
    auto* t = g->AddComponent<Target>();
    e->SendMessage(g, "ApplyDamage", GetParam().sent);
    e->SendMessage(g, "DamageGot", GetParam().sent);
    EXPECT_EQ(t->intArg, GetParam().asInt);
    EXPECT_FLOAT_EQ(t->floatArg, GetParam().asFloat);
}

// For an int, halves round away from zero: 2.5 gives 3 and -2.5 gives -3, where rounding to even
// would give 2 and -2. The float handler gets the number unrounded.
INSTANTIATE_TEST_SUITE_P(HalfAwayFromZero, MessageConversion,
                         ::testing::Values(Conversion{Value(2.5f), 3, 2.5f}, Conversion{Value(-2.5f), -3, -2.5f},
                                           Conversion{Value(2.4f), 2, 2.4f}, Conversion{Value(0.5f), 1, 0.5f},
                                           Conversion{Value(-0.49f), 0, -0.49f}, Conversion{Value(7), 7, 7.0f}));

TEST(Messages, UnconvertibleArgumentIsLoggedNotDelivered) {
    auto e = enginetest::QuietEngine();
    GameObject* g = e->CreateGameObject("g");
    auto* t = g->AddComponent<Target>();
    e->SendMessage(g, "ApplyDamage", std::string("lots"));
    // This is a number, but far beyond the range of an int, so it is refused like the text above.
    e->SendMessage(g, "ApplyDamage", 1e20f);
    EXPECT_EQ(t->calls, 0);
    EXPECT_EQ(e->log().Count("ApplyDamage cannot take"), 2);
}

TEST(Operations, InvokeByClassNameReachesTheFirstActiveBehaviour) {
    auto e = enginetest::QuietEngine();
    // Made first, so it would be the one chosen if inactive objects were not skipped.
    auto* hidden = e->CreateGameObject("a")->AddComponent<Target>();
    hidden->gameObject()->SetActive(false);
    auto* shown = e->CreateGameObject("b")->AddComponent<Target>();
    EXPECT_TRUE(e->InvokeOperation("Target", "ApplyDamage", 4));
    EXPECT_EQ(shown->intArg, 4);
    EXPECT_EQ(hidden->calls, 0);
    EXPECT_FALSE(e->InvokeOperation("Target", "Missing"));
    EXPECT_FALSE(e->InvokeOperation("Nobody", "Ping"));
}

}  // namespace
