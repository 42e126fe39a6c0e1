/*
 * Drives the game manager through a whole engine and watches what reaches the gameplay controller.
 * The controller is a fake on an object tagged GameController, which notes the reason index of
 * each level check. Tests call the manager directly, or by name through a KivDemo component, then
 * compare its state, the recorded checks and the captured log. Tests that need a controller must
 * call AddController first, because the fixture starts without one.
 */
#include <stdexcept>

#include "SessionFixture.h"
#include "game/session/KivDemo.h"
#include "game/session/LevelController.h"

using game::GameManager;
using sessiontest::SessionTest;

namespace {

// Stands in for the gameplay controller: records each level check.
class FakeController : public game::LevelController {
    ENGINE_TYPE(FakeController)
public:
    std::vector<int> checks;
    bool fail = false;
    void OnLevelCheck(int reasonIndex) override {
        // Recorded before the throw, so a failing check still counts as made.
        checks.push_back(reasonIndex);
        if (fail) throw std::runtime_error("check failed");
    }
};

struct GameManagerTest : SessionTest {
    engine::GameObject* controllerObject = nullptr;
    FakeController* controller = nullptr;
    // Bound after the base fixture has set up its process. A test that calls NewProcess again has
    // to fetch the instance anew instead of using this reference.
    GameManager& gm = GameManager::Instance();

    void AddController() {
        controllerObject = e->CreateGameObject("Controller");
        controllerObject->tag = "GameController";
        controller = controllerObject->AddComponent<FakeController>();
    }
};

}  // namespace

TEST_F(GameManagerTest, StartsWithItsDefaults) {
    EXPECT_FALSE(gm.Initialized);
    EXPECT_EQ(gm.CurrentLevel, 1);
    EXPECT_EQ(gm.CurrentPlayer, 1);
    EXPECT_FALSE(gm.GameStatus.has_value());
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_FALSE(gm.SessionAd);
    EXPECT_EQ(gm.SessionStatus, 0);
    EXPECT_EQ(gm.MyStars, 3);
    EXPECT_FALSE(gm.Jet);
    EXPECT_FALSE(gm.FollowCameraStart);
    EXPECT_EQ(&GameManager::Instance(), &gm);
}

TEST_F(GameManagerTest, TaskCompleteCountsDownToZeroAndChecksEveryTime) {
    AddController();
    gm.Objectives = 2;
    gm.TaskComplete();
    EXPECT_EQ(gm.Objectives, 1);
    gm.TaskComplete();
    EXPECT_EQ(gm.Objectives, 0);
    gm.TaskComplete();
    // The third call finds the count already at zero and leaves it there, but it still asks for a
    // level check.
    EXPECT_EQ(gm.Objectives, 0);
    EXPECT_EQ(controller->checks, (std::vector<int>{0, 0, 0}));
}

TEST_F(GameManagerTest, SecondGameLooseOnlyWarns) {
    AddController();
    gm.GameLoose(0);
    gm.GameLoose(2);
    EXPECT_EQ(gm.GameStatus, "Loose");
    // Only the first call reaches the controller; the second, with reason 2, ends in the warning.
    EXPECT_EQ(controller->checks, std::vector<int>{0});
    EXPECT_EQ(Lines(), std::vector<std::string>{"warning: Game loose being called multiple times !"});
}

TEST_F(GameManagerTest, PauseAndResumeSwitchTheCountdown) {
    AddController();
    gm.PauseTimer();
    EXPECT_TRUE(controller->TimerPaused);
    gm.ResumeTimer();
    EXPECT_FALSE(controller->TimerPaused);
    gm.UpdateInventory();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(GameManagerTest, WithoutAGameplayControllerEachOperationLogsAnErrorAndReturns) {
    struct Case {
        const char* op;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*call)(GameManager&);
    };
    const Case cases[] = {
        {"TaskComplete", [](GameManager& g) { g.TaskComplete(); }},
        {"GameLoose", [](GameManager& g) { g.GameLoose(1); }},
        {"PauseTimer", [](GameManager& g) { g.PauseTimer(); }},
        {"ResumeTimer", [](GameManager& g) { g.ResumeTimer(); }},
    };
    // No object at all, an inactive one, and a tagged object without a controller.
    for (int setup = 0; setup < 3; ++setup) {
        // Each setup starts from a new process, so objects and manager state from the previous one
        // cannot satisfy the lookup.
        NewProcess();
        GameManager& g = GameManager::Instance();
        if (setup == 1) {
            AddController();
            controllerObject->SetActive(false);
        } else if (setup == 2) {
            e->CreateGameObject("Controller")->tag = "GameController";
        }
        g.Objectives = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(setup) + " " + c.op);
            e->log().Clear();
            c.call(g);
            EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, std::string("GameManager.") + c.op))
                << testing::PrintToString(Lines());
        }
        // The manager's own state changes even though the call to the controller fails: the
        // objective is counted off and the loss is recorded.
        EXPECT_EQ(g.Objectives, 0);
        EXPECT_EQ(g.GameStatus, "Loose");
        // Set only in the inactive setup, where the controller exists but must not be called.
        if (controller) {
            EXPECT_TRUE(controller->checks.empty());
        }
        // Dropped before the next NewProcess ends the engine that owns the controller.
        controller = nullptr;
    }
}

TEST_F(GameManagerTest, AFailingLevelCheckIsLoggedAndGoesNoFurther) {
    AddController();
    controller->fail = true;
    // The controller's exception is caught on the way and turned into a log entry, so the caller
    // never sees it.
    EXPECT_NO_THROW(gm.TaskComplete());
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "check failed"));
}

TEST_F(GameManagerTest, KivDemoForwardsSceneEventsByName) {
    AddController();
    e->CreateGameObject("Events")->AddComponent<game::KivDemo>();
    gm.Objectives = 3;
    EXPECT_TRUE(e->InvokeOperation("KivDemo", "TaskComplete"));
    EXPECT_EQ(gm.Objectives, 2);
    EXPECT_TRUE(e->InvokeOperation("KivDemo", "PauseTimer"));
    EXPECT_TRUE(controller->TimerPaused);
    EXPECT_TRUE(e->InvokeOperation("KivDemo", "ResumeTimer"));
    EXPECT_FALSE(controller->TimerPaused);
    EXPECT_TRUE(e->InvokeOperation("KivDemo", "GameLoose", 2.4f));  // a number from an event rounds
    // The 0 comes from TaskComplete and the 2 from the rounded 2.4; pausing and resuming add no
    // check.
    EXPECT_EQ(controller->checks, (std::vector<int>{0, 2}));
    EXPECT_EQ(gm.GameStatus, "Loose");
}
