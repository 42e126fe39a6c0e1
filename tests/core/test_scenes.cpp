/*
 * Checks how one scene replaces another, at once or in the background. SetUp registers a plain
 * function for one scene and a factory for a builder with preparation steps for another; a load
 * request is then only carried out as frames are stepped. The tests read the result from the
 * active scene's name, from which objects can still be found and from the hooks in the shared
 * trace.
 */
#include <gtest/gtest.h>

#include "Recorder.h"

using namespace engine;
using enginetest::Recorder;
using enginetest::Trace;

namespace {

constexpr double kFrame = 1.0 / 60;

class HeavyScene : public SceneBuilder {
public:
    explicit HeavyScene(Trace* t) : trace_(t) {}
    // Steps count from 0, so four of them end with "prepare 3", the entry the background load test
    // looks for.
    int PrepareSteps() const override { return 4; }
    void Prepare(Engine&, int step) override { trace_->push_back("prepare " + std::to_string(step)); }
    void Build(Engine& e) override {
        auto* r = e.CreateGameObject("heavy")->AddComponent<Recorder>();
        r->trace = trace_;
        r->id = "heavy";
    }

private:
    Trace* trace_;
};

struct Scenes : ::testing::Test {
    Trace trace;  // outlives the engine, whose teardown still records hooks
    std::unique_ptr<Engine> e = enginetest::QuietEngine();
    void SetUp() override {
        // The trace is set after AddComponent, yet the tests expect "menu.Awake" in it: a scene's
        // objects do not awake until its builder has set their values.
        e->scenes().Register("MainMenu", [this](Engine& en) {
            auto* r = en.CreateGameObject("menu")->AddComponent<Recorder>();
            r->trace = &trace;
            r->id = "menu";
            // Whether a 1/60 s frame holds a 0.02 s fixed step depends on the time carried over,
            // so fixed updates are kept out of the exact lists.
            r->traceFixed = false;
        });
        e->scenes().Register("GamePlay", [this] { return std::make_unique<HeavyScene>(&trace); });
    }
};

TEST_F(Scenes, LoadTakesEffectNextFrameWithHooksOnOldAndNewObjects) {
    e->scenes().LoadScene("MainMenu");
    // The request alone builds nothing; the menu appears in the step below.
    EXPECT_EQ(e->Find("menu"), nullptr);
    e->Step(kFrame);
    EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
    EXPECT_EQ(trace, (Trace{"menu.Awake", "menu.OnEnable", "menu.Start", "menu.Update", "menu.LateUpdate"}));
    trace.clear();
    e->scenes().LoadScene(1);  // by build index: the same scene again
    // Loading the scene that is already active still rebuilds it: the old menu is disabled and
    // destroyed before the new one awakes.
    e->Step(kFrame);
    EXPECT_EQ(trace, (Trace{"menu.OnDisable", "menu.OnDestroy", "menu.Awake", "menu.OnEnable", "menu.Start",
                            "menu.Update", "menu.LateUpdate"}));
}

TEST_F(Scenes, PersistentObjectsSurviveAndUnbuiltScenesAreEmpty) {
    GameObject* keep = e->CreateGameObject("keep");
    // Not marked persistent itself; it stays because its parent is.
    e->CreateGameObject("child", keep);
    e->DontDestroyOnLoad(keep);
    e->CreateGameObject("drop");
    e->scenes().LoadScene("LevelSelection");  // no builder registered
    e->Step(kFrame);
    EXPECT_EQ(e->scenes().activeSceneName(), "LevelSelection");
    EXPECT_EQ(e->Find("keep"), keep);
    EXPECT_NE(e->Find("child"), nullptr);
    EXPECT_EQ(e->Find("drop"), nullptr);
}

TEST_F(Scenes, UnknownSceneIsLoggedAndIgnored) {
    e->scenes().LoadScene("Nowhere");
    e->scenes().LoadScene(9);
    e->Step(kFrame);
    EXPECT_EQ(e->log().Count("not in the build list"), 2);
    EXPECT_EQ(e->scenes().activeSceneName(), "");
}

TEST_F(Scenes, AsyncLoadReportsRisingProgressThenCompletes) {
    e->scenes().LoadScene("MainMenu");
    e->Step(kFrame);
    auto op = e->scenes().LoadSceneAsync("GamePlay");
    std::vector<float> seen;
    // The limit of ten frames keeps a load that does not finish from hanging the test.
    for (int i = 0; i < 10 && !op->isDone; ++i) {
        e->Step(kFrame);
        seen.push_back(op->progress);
        if (!op->isDone) {
            EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
        }
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The reading before the last stands at 0.9, so 1.0 is kept for the frame in which the scene
    // switches.
    EXPECT_FLOAT_EQ(seen[seen.size() - 2], 0.9f);
    EXPECT_EQ(e->scenes().activeSceneName(), "GamePlay");
    EXPECT_NE(std::find(trace.begin(), trace.end(), "prepare 3"), trace.end());
    EXPECT_NE(e->Find("heavy"), nullptr);
}

TEST_F(Scenes, RoutineCanWaitForABackgroundLoad) {
    struct Loader : Behaviour {
        bool resumed = false;
        Routine Go() {
            co_await WaitForLoad{engine().scenes().LoadSceneAsync("GamePlay")};
            resumed = true;
        }
    };
    e->scenes().LoadScene("MainMenu");
    e->Step(kFrame);
    auto* keep = e->CreateGameObject("keeper");
    // The routine belongs to this object, which must outlive the switch away from MainMenu for the
    // wait to resume.
    e->DontDestroyOnLoad(keep);
    auto* l = keep->AddComponent<Loader>();
    l->StartRoutine(l->Go());
    e->StepFrames(10);
    EXPECT_TRUE(l->resumed);
}

}  // namespace
