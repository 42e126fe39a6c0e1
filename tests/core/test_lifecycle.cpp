/*
 * Checks when the engine calls a behaviour's hooks and how long objects can still be found. Many
 * tests build objects that write their hooks as "id.Hook" into one shared trace, clear it, advance
 * the engine by frames or seconds and compare the trace with an exact list, so a missing, extra or
 * misplaced hook fails. Others follow creation order, tags and references while objects are
 * deactivated, moved, made persistent or destroyed. Destruction takes effect at the end of a
 * frame, so those tests step the engine before they look.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using enginetest::Recorder;
using enginetest::Trace;

namespace {

struct Lifecycle : ::testing::Test {
    Trace trace;  // outlives the engine, whose teardown still records hooks
    std::unique_ptr<Engine> e = enginetest::QuietEngine();
    // The build scope holds Awake back until trace and id are set and closes on return, so under
    // an active parent the caller gets a recorder that has already logged Awake and OnEnable.
    Recorder* Make(const std::string& id, GameObject* parent = nullptr) {
        Engine::BuildScope build(*e);
        GameObject* g = e->CreateGameObject(id, parent);
        auto* r = g->AddComponent<Recorder>();
        r->trace = &trace;
        r->id = id;
        return r;
    }
};

TEST_F(Lifecycle, FirstFrameRunsHooksInOrderAndStartPrecedesUpdate) {
    Make("a");
    ASSERT_EQ(trace, (Trace{"a.Awake", "a.OnEnable"}));
    trace.clear();
    e->Step(0.02);  // exactly one fixed step
    EXPECT_EQ(trace, (Trace{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, BuildDefersAwakeUntilValuesAreSet) {
    GameObject* g;
    Recorder* r;
    {
        Engine::BuildScope build(*e);
        g = e->CreateGameObject("g");
        r = g->AddComponent<Recorder>();
        EXPECT_TRUE(trace.empty());  // no trace yet: Awake has not run
        r->trace = &trace;
    }
    // The id was left alone, so the hooks appear under the recorder's default "r" and not under
    // the object's name "g".
    EXPECT_EQ(trace, (Trace{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeAndStopAtTimeScaleZero) {
    Make("a");
    e->Step(1.0 / 60);  // Start, maybe no fixed step
    int fixed = 0;
    auto count = [&] {
        int n = 0;
        for (auto& s : trace) n += s == "a.FixedUpdate";
        return n;
    };
    trace.clear();
    e->Advance(1.0);
    fixed = count();
    // One second holds 50 fixed steps of 0.02 s. Even with the earlier 1/60 s carried over, 1.0167
    // s has no room for a 51st.
    EXPECT_EQ(fixed, 50);
    trace.clear();
    e->time().set_timeScale(0);
    e->Advance(1.0);
    EXPECT_EQ(count(), 0);
    // Frames go on at time scale zero, so Update keeps running; 50 is a loose lower bound for one
    // second of frames.
    EXPECT_GT(std::count(trace.begin(), trace.end(), "a.Update"), 50);
}

TEST_F(Lifecycle, DeactivationCascadesAndReactivationDoesNotRepeatAwakeOrStart) {
    Recorder* parent = Make("p");
    Make("c", parent->gameObject());
    e->Step(1.0 / 60);
    trace.clear();
    parent->gameObject()->SetActive(false);
    // The cascade runs from parent to child, both here and when the parent is switched on again.
    EXPECT_EQ(trace, (Trace{"p.OnDisable", "c.OnDisable"}));
    trace.clear();
    e->Step(1.0 / 60);
    EXPECT_TRUE(trace.empty());
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(trace, (Trace{"p.OnEnable", "c.OnEnable"}));
}

TEST_F(Lifecycle, AwakeWaitsUntilTheObjectIsFirstActive) {
    GameObject* g = e->CreateGameObject("g");
    g->SetActive(false);
    // No build scope is needed: on an inactive object Awake cannot run yet, so there is time to
    // set the trace.
    auto* r = g->AddComponent<Recorder>();
    r->trace = &trace;
    EXPECT_TRUE(trace.empty());
    g->SetActive(true);
    EXPECT_EQ(trace, (Trace{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, DisabledBehaviourIsAwokenButNotStartedOrUpdated) {
    GameObject* g;
    {
        Engine::BuildScope build(*e);
        g = e->CreateGameObject("g");
        auto* r = g->AddComponent<Recorder>();
        r->trace = &trace;
        r->set_enabled(false);
    }
    e->StepFrames(3);
    // Awake needs only an active object; OnEnable and Start also need an enabled behaviour, so
    // three frames pass without either.
    EXPECT_EQ(trace, (Trace{"r.Awake"}));
    g->GetComponent<Recorder>()->set_enabled(true);
    e->Step(1.0 / 60);
    // Compared by position and not as a whole list, because the frame goes on to log update hooks
    // after Start.
    EXPECT_EQ(trace[1], "r.OnEnable");
    EXPECT_EQ(trace[2], "r.Start");
}

TEST_F(Lifecycle, DestroyIsDeferredAndReferencesReadNullAfterTheFrame) {
    Recorder* r = Make("a");
    // Two frames of 1/60 s add up to 0.033 s, enough for one fixed step of 0.02 s, which would
    // otherwise put a FixedUpdate into the list below.
    r->traceFixed = false;
    Ref<GameObject> obj = r->gameObject();
    Ref<Recorder> ref = r;
    e->Step(1.0 / 60);
    trace.clear();
    e->Destroy(r->gameObject());
    EXPECT_TRUE(obj);  // still there until the end of the frame
    e->Step(1.0 / 60);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(ref);
    EXPECT_EQ(trace, (Trace{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(e->Find("a"), nullptr);
}

TEST_F(Lifecycle, DestroyWithDelayWaitsOnScaledTime) {
    Recorder* r = Make("a");
    Ref<GameObject> obj = r->gameObject();
    e->Destroy(r->gameObject(), 0.5);
    // 0.45 s is short of the 0.5 s delay; the next 0.1 s brings the total to 0.55 s and the object
    // goes.
    e->Advance(0.45);
    EXPECT_TRUE(obj);
    e->Advance(0.1);
    EXPECT_FALSE(obj);
}

TEST_F(Lifecycle, DestroyingAParentFreesItsChildren) {
    Recorder* p = Make("p");
    Ref<Recorder> c = Make("c", p->gameObject());
    e->Destroy(p->gameObject());
    e->Step(1.0 / 60);
    EXPECT_FALSE(c);
    EXPECT_EQ(e->objectCount(), 0u);
}

// Its OnDestroy looks the scene over and leaves something behind, as a wreck does.
class LooksAround : public Behaviour {
    ENGINE_TYPE(LooksAround)
public:
    std::vector<std::string>* seen = nullptr;
    // Runs in the middle of the frees, so it both reads the engine's objects and adds one while
    // others are being taken out.
    void OnDestroy() override {
        for (Transform* t : engine().FindObjectsOfType<Transform>()) seen->push_back(t->gameObject()->name);
        engine().CreateGameObject("left behind");
    }
};

TEST_F(Lifecycle, FreeingSeveralSubtreesInOneFrameKeepsTheRestInOrder) {
    std::vector<std::string> seen;
    Make("a");
    Recorder* b = Make("b");
    // With its three children b is a run of four objects to be cut from the middle of the order,
    // between a and the first c.
    for (const char* kid : {"b1", "b2", "b3"}) Make(kid, b->gameObject());
    Make("c");
    Recorder* d = Make("d");
    d->gameObject()->AddComponent<LooksAround>()->seen = &seen;
    Make("c");  // a second "c": Find gives the first made
    Ref<GameObject> b2 = e->Find("b2");
    e->Destroy(b->gameObject());
    e->Destroy(d->gameObject());
    e->Step(1.0 / 60);
    EXPECT_FALSE(b2);
    // d's hook ran after b's subtree was freed and saw only what was still there.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "c", "c"}));
    std::vector<std::string> left;
    for (Transform* t : e->FindObjectsOfType<Transform>()) left.push_back(t->gameObject()->name);
    EXPECT_EQ(left, (std::vector<std::string>{"a", "c", "c", "left behind"}));
    // Eight objects were made and five freed (b, its three children and d); the three left and the
    // one made by d's hook give four.
    EXPECT_EQ(e->objectCount(), 4u);
    // Two objects answer to "c"; index 1 is the older of them, straight after a.
    EXPECT_EQ(e->Find("c"), e->FindObjectsOfType<Transform>()[1]->gameObject());
    // What is made after the frees is found after what was there.
    Make("e");
    e->Destroy(e->Find("a"));
    e->Step(1.0 / 60);
    left.clear();
    for (Transform* t : e->FindObjectsOfType<Transform>()) left.push_back(t->gameObject()->name);
    EXPECT_EQ(left, (std::vector<std::string>{"c", "c", "left behind", "e"}));
}

TEST_F(Lifecycle, DestroyingAComponentLeavesTheObject) {
    Recorder* r = Make("a");
    GameObject* g = r->gameObject();
    e->Destroy(r);
    e->Step(1.0 / 60);
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(e->Find("a"), g);
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Behaviour {
        Trace* trace;
        int frames = 0;
        void Update() override {
            // Spawns in the first Update only, so the second frame shows the hooks of a single
            // late object.
            if (frames++ == 0) {
                auto* r = engine().CreateGameObject("late")->AddComponent<Recorder>();
                r->trace = trace;
                r->id = "late";
            }
        }
    };
    e->CreateGameObject("s")->AddComponent<Spawner>()->trace = &trace;
    e->Step(1.0 / 60);
    // Awake ran at creation, without a trace pointer yet; nothing else this frame.
    EXPECT_TRUE(trace.empty());
    e->Step(1.0 / 60);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "late.Start");
}

TEST_F(Lifecycle, FindSkipsInactiveAndListsPersistentFirst) {
    GameObject* a = e->CreateGameObject("x");
    GameObject* b = e->CreateGameObject("x");
    b->tag = "Player";
    // b was made second, but being persistent puts it ahead of a in the searches below.
    e->DontDestroyOnLoad(b);
    EXPECT_EQ(e->Find("x"), b);
    b->SetActive(false);
    EXPECT_EQ(e->Find("x"), a);
    // b is the one object with this tag and it is inactive, so there is nothing to fall back on,
    // unlike the search by name.
    EXPECT_EQ(e->FindWithTag("Player"), nullptr);
    a->AddComponent<Recorder>();
    EXPECT_EQ(e->FindObjectOfType<Recorder>(), a->GetComponent<Recorder>());
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        ENGINE_TYPE(Thrower)
    public:
        void Update() override { throw std::runtime_error("boom"); }
    };
    e->CreateGameObject("t")->AddComponent<Thrower>();
    Make("after");
    // The exception must end as an Error entry with its text, and the other object must still get
    // its Update in this same frame.
    e->Step(1.0 / 60);
    EXPECT_TRUE(e->log().Contains(LogLevel::Error, "boom"));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "after.Update"), trace.end());
}

// Hooks that reparent or free siblings while a parent goes inactive: every object still ends in
// the state its own flag and its parent's give, and each hook runs once.
TEST_F(Lifecycle, ACascadeSurvivesHooksThatMoveSiblings) {
    struct Mover : Behaviour {
        ENGINE_TYPE(Mover)
    public:
        std::function<void()> onDisable;
        void OnDisable() override {
            // The action is set only after the component is added, and calling an empty
            // std::function throws.
            if (onDisable) onDisable();
        }
    };
    struct Case {
        const char* what;
        int moved;    // which child the first child's hook moves to the root
        bool before;  // the moved child comes before the mover
    };
    // In the first case c0 moves c2 out before the cascade gets to it. In the second c1 moves c0
    // out after c0 was switched off, so c0 has to become active again at the root.
    const Case cases[] = {{"a later sibling", 2, false}, {"an earlier sibling", 0, true}};
    for (const Case& c : cases) {
        trace.clear();
        GameObject* parent = Make("p")->gameObject();
        std::vector<GameObject*> kids;
        for (int i = 0; i < 4; ++i) kids.push_back(Make("c" + std::to_string(i), parent)->gameObject());
        const int mover = c.before ? 1 : 0;
        auto* m = kids[mover]->AddComponent<Mover>();
        GameObject* moved = kids[c.moved];
        m->onDisable = [moved] { moved->transform()->SetParent(nullptr); };
        // Drops the Awake and OnEnable entries from building, so the counts below see the cascade
        // alone.
        trace.clear();
        parent->SetActive(false);
        for (GameObject* k : kids) {
            const bool expected = k == moved;  // only the one moved out stays live
            EXPECT_EQ(k->activeInHierarchy(), expected) << c.what << " " << k->name;
            const std::string off = k->name + ".OnDisable";
            // A child moved out before its turn gets no OnDisable, count 0. One moved out after
            // its turn has had it once, as have the children that stayed under the parent.
            EXPECT_EQ(std::count(trace.begin(), trace.end(), off), expected && !c.before ? 0 : 1) << c.what << off;
        }
        parent->SetActive(true);
        for (GameObject* k : kids) EXPECT_TRUE(k->activeInHierarchy()) << c.what << " " << k->name;
        e->Destroy(parent);
        // The moved object is a root now, so destroying the parent does not take it along; left
        // alive, it would stay around for the next case.
        e->Destroy(moved);
        e->Step(1.0 / 60);
    }
}

// Objects found by tag as tags are set, changed and their objects freed, in load order with
// persistent objects first, inactive and destroyed ones skipped.
TEST_F(Lifecycle, FindingByTagFollowsEveryChange) {
    GameObject* a = e->CreateGameObject("a");
    GameObject* b = e->CreateGameObject("b");
    GameObject* c = e->CreateGameObject("c");
    auto enemies = [&] { return e->FindGameObjectsWithTag("Enemy"); };
    using List = std::vector<GameObject*>;
    EXPECT_TRUE(enemies().empty());
    c->tag = "Enemy";
    // Set from a std::string where c used a literal; both have to end up under the same tag.
    b->tag = std::string("Enemy");
    EXPECT_EQ(enemies(), (List{b, c}));
    a->tag = b->tag;  // tagged last, still listed in load order
    EXPECT_EQ(enemies(), (List{a, b, c}));
    EXPECT_EQ(e->FindWithTag("Enemy"), a);
    b->tag = "Player";
    EXPECT_EQ(enemies(), (List{a, c}));
    EXPECT_EQ(e->FindWithTag("Player"), b);
    EXPECT_TRUE(b->CompareTag("Player"));
    EXPECT_EQ(b->tag, "Player");
    a->SetActive(false);
    EXPECT_EQ(e->FindWithTag("Enemy"), c);
    // Puts c at the front of the results though a was made before it; d, made later still, joins
    // at the end.
    e->DontDestroyOnLoad(c);
    GameObject* d = e->CreateGameObject("d");
    d->tag = "Enemy";
    a->SetActive(true);
    EXPECT_EQ(enemies(), (List{c, a, d}));
    e->Destroy(a);
    EXPECT_EQ(enemies(), (List{c, a, d}));  // until the end of the frame
    e->Step(1.0 / 60);
    EXPECT_EQ(enemies(), (List{c, d}));
    // "Untagged" can be searched like the other tags: d leaves the Enemy list and is found here.
    d->tag = "Untagged";
    EXPECT_EQ(enemies(), (List{c}));
    EXPECT_EQ(e->FindWithTag("Untagged"), d);
    // The builder makes nothing, so whatever is found after the load was there before it. b and d
    // go with the old objects, which is why "Player" finds nothing.
    e->scenes().Register("MainMenu", [](Engine&) {});
    e->scenes().LoadScene("MainMenu");
    e->Step(1.0 / 60);
    EXPECT_EQ(enemies(), (List{c}));  // the persistent one outlives the scene
    EXPECT_EQ(e->FindWithTag("Player"), nullptr);
}

}  // namespace
