// Component lookups remember their answers per type; these cases check that every change to an
// object's component list (add, destroy, free with its object) is seen by the next lookup.
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using enginetest::Recorder;

namespace {

struct Listener {
    virtual ~Listener() = default;
    virtual int Heard() const = 0;
};

class Ear : public Behaviour, public Listener {
    ENGINE_TYPE(Ear)
public:
    int Heard() const override { return 7; }
};

class Marker : public Component {
    ENGINE_TYPE(Marker)
};

// Looks up its own class and the Marker while it is being destroyed.
class Watcher : public Behaviour {
    ENGINE_TYPE(Watcher)
public:
    Watcher** seenSelf = nullptr;
    Marker** seenMarker = nullptr;
    void OnDestroy() override {
        *seenSelf = GetComponent<Watcher>();
        *seenMarker = GetComponent<Marker>();
    }
};

struct Components : ::testing::Test {
    std::unique_ptr<Engine> e = enginetest::QuietEngine();
};

TEST_F(Components, LookupsFollowAddsAndDestructions) {
    GameObject* g = e->CreateGameObject("g");
    // Ask first so that "none" is remembered, then change the list under it.
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(g->GetComponent<Listener>(), nullptr);
    EXPECT_EQ(g->GetComponent<Behaviour>(), nullptr);
    EXPECT_EQ(g->GetComponent<Transform>(), g->transform());

    Recorder* first = g->AddComponent<Recorder>();
    Ear* ear = g->AddComponent<Ear>();
    Recorder* second = g->AddComponent<Recorder>();
    struct Case {
        const char* step;
        Recorder* recorder;
        Behaviour* behaviour;
        bool listener;
    };
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.step);
        for (int pass = 0; pass < 2; ++pass) {  // the second pass reads remembered answers
            EXPECT_EQ(g->GetComponent<Recorder>(), c.recorder);
            EXPECT_EQ(g->GetComponent<Behaviour>(), c.behaviour);
            Listener* l = g->GetComponent<Listener>();
            ASSERT_EQ(l != nullptr, c.listener);
            if (l) {
                EXPECT_EQ(l->Heard(), 7);
            }
            EXPECT_EQ(g->GetComponent<Component>(), g->transform());
        }
    };
    check({"after adding", first, first, true});
    e->Destroy(first);
    e->Step(1.0 / 60);
    check({"first recorder gone", second, ear, true});
    e->Destroy(ear);
    e->Step(1.0 / 60);
    check({"ear gone", second, second, false});
    e->Destroy(second);
    e->Step(1.0 / 60);
    check({"all gone", nullptr, nullptr, false});
    EXPECT_EQ(g->GetComponents<Behaviour>().size(), 0u);
}

TEST_F(Components, ADestroyedComponentIsNotFoundFromItsOwnDestroyHook) {
    Watcher* seenSelf = reinterpret_cast<Watcher*>(1);
    Marker* seenMarker = nullptr;
    GameObject* g = e->CreateGameObject("g");
    Marker* marker = g->AddComponent<Marker>();
    Watcher* w = g->AddComponent<Watcher>();
    w->seenSelf = &seenSelf;
    w->seenMarker = &seenMarker;
    EXPECT_EQ(g->GetComponent<Watcher>(), w);  // remembered before the destruction
    e->Destroy(w);
    e->Step(1.0 / 60);
    EXPECT_EQ(seenSelf, nullptr);
    EXPECT_EQ(seenMarker, marker);
    EXPECT_EQ(g->GetComponent<Watcher>(), nullptr);
}

TEST_F(Components, LookupsOnSeveralObjectsStaySeparate) {
    GameObject* a = e->CreateGameObject("a");
    GameObject* b = e->CreateGameObject("b");
    Recorder* ra = a->AddComponent<Recorder>();
    EXPECT_EQ(a->GetComponent<Recorder>(), ra);
    EXPECT_EQ(b->GetComponent<Recorder>(), nullptr);
    Recorder* rb = b->AddComponent<Recorder>();
    EXPECT_EQ(b->GetComponent<Recorder>(), rb);
    EXPECT_EQ(a->GetComponent<Recorder>(), ra);
    EXPECT_EQ(ra->GetComponent<Recorder>(), ra);
}

}  // namespace
