// World values are kept between reads; each case changes a chain in one way and checks every
// world value of the deepest link against the chain composed afresh from the local values.
#include <functional>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "Recorder.h"
#include "engine/math/Euler.h"

using namespace engine;

namespace {

// Climbs from t to the root and puts each link's translation * rotation * scale on the left of
// what is gathered so far. For the leaf that gives root * mid * leaf, so the leaf's own values
// apply to a point first.
glm::mat4 Composed(const Transform* t) {
    glm::mat4 m(1.0f);
    for (; t; t = t->parent())
        m = glm::translate(glm::mat4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
            glm::scale(glm::mat4(1.0f), t->localScale()) * m;
    return m;
}

void ExpectWorldMatches(const Transform* t) {
    const glm::mat4 want = Composed(t);
    const glm::mat4& got = t->localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << c << "," << r;
    const glm::vec3 p = t->position();
    EXPECT_NEAR(p.x, want[3].x, 1e-4f);
    EXPECT_NEAR(p.y, want[3].y, 1e-4f);
    EXPECT_NEAR(p.z, want[3].z, 1e-4f);
    // Forward is the local +Z axis. The zero fourth component drops the translation, and
    // normalizing removes any scale, so a dot product of 1 means the same direction.
    const glm::vec3 f = t->forward(), wantF = glm::normalize(glm::vec3(want * glm::vec4(0, 0, 1, 0)));
    EXPECT_NEAR(glm::dot(f, wantF), 1.0f, 1e-4f);
    // Going out to world space and back must return the same point, which checks the inverse too.
    // The tolerance is ten times wider because rounding from both steps adds up.
    const glm::vec3 back = t->InverseTransformPoint(t->TransformPoint({1, 2, 3}));
    EXPECT_NEAR(back.x, 1.0f, 1e-3f);
    EXPECT_NEAR(back.y, 2.0f, 1e-3f);
    EXPECT_NEAR(back.z, 3.0f, 1e-3f);
}

// Members are initialised in the order they are declared, and Link uses both the engine and the
// parent's transform. The engine must therefore stay first, and each parent above its children.
struct Transforms : ::testing::Test {
    std::unique_ptr<Engine> e = enginetest::QuietEngine();
    Transform* root = Link("root", nullptr, {1, 0, 0}, {0, 30, 0});
    Transform* mid = Link("mid", root, {0, 2, 0}, {10, 0, 0});
    Transform* leaf = Link("leaf", mid, {0, 0, 3}, {0, 0, 20});
    Transform* elsewhere = Link("elsewhere", nullptr, {-5, 1, 4}, {0, -90, 0});

    Transform* Link(const char* name, Transform* parent, glm::vec3 p, glm::vec3 euler) {
        GameObject* g = e->CreateGameObject(name, parent ? parent->gameObject() : nullptr);
        g->transform()->set_localPosition(p);
        g->transform()->set_localEulerAngles(euler);
        return g->transform();
    }
};

struct Change {
    const char* what;
    std::function<void(Transforms&)> change;
    // Refers to the leaf's world position only; a change that merely turned the leaf in place
    // would count as false.
    bool leafMoves;
};

const Change kChanges[] = {
    {"root moved", [](Transforms& f) { f.root->set_localPosition({4, 5, 6}); }, true},
    {"root turned", [](Transforms& f) { f.root->set_localRotation(math::Euler({0, 120, 0})); }, true},
    {"root scaled", [](Transforms& f) { f.root->set_localScale({2, 2, 2}); }, true},
    {"middle moved in world space", [](Transforms& f) { f.mid->set_position({9, 9, 9}); }, true},
    {"middle turned by Rotate", [](Transforms& f) { f.mid->Rotate({0, 45, 0}); }, true},
    {"middle looks somewhere", [](Transforms& f) { f.mid->LookAt(glm::vec3(0, 0, -10)); }, true},
    {"leaf given a new parent, world kept", [](Transforms& f) { f.leaf->SetParent(f.elsewhere, true); }, false},
    {"leaf given a new parent, local kept", [](Transforms& f) { f.leaf->SetParent(f.elsewhere, false); }, true},
    {"middle taken off the root", [](Transforms& f) { f.mid->SetParent(nullptr, false); }, true},
    {"an unrelated object moved", [](Transforms& f) { f.elsewhere->set_localPosition({0, 0, 0}); }, false},
    {"leaf moved itself", [](Transforms& f) { f.leaf->Translate({1, 0, 0}); }, true},
};

// Each parameter is an index into kChanges and gets a fresh fixture, so one change never builds on
// another.
struct EachChange : Transforms, ::testing::WithParamInterface<int> {};

TEST_P(EachChange, ReachesTheWorldValuesBelowIt) {
    const Change& c = kChanges[GetParam()];
    SCOPED_TRACE(c.what);
    ExpectWorldMatches(leaf);  // fills every cache first
    const glm::vec3 before = leaf->position();
    // Taken after the reads above, so that the version belongs to values that are already worked
    // out.
    const unsigned long version = leaf->worldVersion();
    c.change(*this);
    ExpectWorldMatches(leaf);
    ExpectWorldMatches(mid);
    const bool moved = glm::length(leaf->position() - before) > 1e-4f;
    EXPECT_EQ(moved, c.leafMoves);
    // The version must change when the leaf moves. For the new parent with the world kept, the
    // version is left unchecked, since only the values have to stay.
    if (c.leafMoves) {
        EXPECT_NE(leaf->worldVersion(), version);
    }
    if (std::string(c.what) == "an unrelated object moved") {
        EXPECT_EQ(leaf->worldVersion(), version);
    }
}

// The upper bound is excluded, so the eleven rows run as 0 to 10, and a row added to the table is
// picked up by itself.
INSTANTIATE_TEST_SUITE_P(Changes, EachChange, ::testing::Range(0, static_cast<int>(std::size(kChanges))));

// Code that places a thing every frame (pins over a map, a camera on its mark) leaves it where
// it was from the second frame on: nothing below it counts as moved.
TEST_F(Transforms, PlacingAgainWhereItIsKeepsTheWorldVersion) {
    const std::function<void(Transforms&)> places[] = {
        [](Transforms& f) { f.mid->set_position({9, 9, 9}); },
        [](Transforms& f) { f.mid->set_rotation(math::Euler({0, 45, 10})); },
        [](Transforms& f) { f.root->set_position({3, 0, 1}); },
    };
    for (const auto& place : places) {
        place(*this);
        // Read after the first placement, which may be a real move; only the repeat must leave the
        // version alone. The places follow one another on the same chain without a reset.
        const unsigned long version = leaf->worldVersion();
        place(*this);
        EXPECT_EQ(leaf->worldVersion(), version);
        ExpectWorldMatches(leaf);
    }
    const unsigned long version = leaf->worldVersion();
    mid->set_position({9, 9, 10});  // a real move still counts
    EXPECT_NE(leaf->worldVersion(), version);
}

}  // namespace
