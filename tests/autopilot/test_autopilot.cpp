// The built-in player fights through a level: it shoots the target its objective needs and the
// enemy that attacks it, then walks to the finish point, through the controls alone.
#include "GameplayFixture.h"

#include "engine/input/Input.h"
#include "game/actors/CollisionController.h"
#include "game/actors/EnemyPrefabs.h"
#include "game/actors/ScenePrefabs.h"
#include "game/autopilot/Autopilot.h"

namespace {

using namespace gameplaytest;

struct AutopilotTest : GameplayTest {
    game::Autopilot* pilot = nullptr;

    // Fills in a placement by hand and builds it in the running engine. The prefab kinds have to
    // be registered before this is called, and the caller checks the result for null.
    engine::GameObject* Place(const std::string& prefab, const std::string& name, glm::vec3 at, json values) {
        game::LevelCatalogue::PrefabPlacement p;
        p.prefab = prefab;
        p.name = name;
        p.position = at;
        p.values = std::move(values);
        p.path = "test: " + name;
        return game::prefabs::Build(*e, nullptr, p);
    }
    void Start() {
        engine::GameObject* g = e->CreateGameObject("Autopilot");
        // Keeps the pilot alive when a scene load clears the other objects.
        e->DontDestroyOnLoad(g);
        pilot = g->AddComponent<game::Autopilot>();
    }
    // Tests the controller for null first, so it can be polled while there is none.
    bool Decided() const { return Controller() && Controller()->decided(); }
    int Said(const std::string& text) const { return e->log().Count("autopilot: " + text); }
    std::string Log() const {
        std::string all;
        // Finding the prefix at position 0 keeps only the pilot's own lines; they are printed when
        // a check fails.
        for (const auto& entry : e->log().entries())
            if (entry.text.rfind("autopilot", 0) == 0) all += entry.text + "\n";
        return all;
    }
};

struct Placed {
    const char* prefab;
    const char* name;
    glm::vec3 at;
    json values;
};

// The names in shotAt must match those in placed, since both are compared with what the pilot
// logs.
struct FightCase {
    const char* what;
    json objectives;
    std::vector<Placed> placed;
    std::vector<const char*> shotAt;
    const char* lastGoal;
};

// One level per case, so each starts from a fresh scene.
class AutopilotFight : public AutopilotTest, public ::testing::WithParamInterface<int> {};

const std::vector<FightCase>& FightCases() {
    // The number in lastGoal is the finish point's place in the objective list, counted from 1:
    // after two things to destroy it is 3, after one it is 2.
    static const std::vector<FightCase> cases = {
        {"a target and a guard are the objectives, then the finish point",
         json::array({{{"instruction", "Destroy the dummy"}}, {{"instruction", "Destroy the guard"}}, AtPoint(0, 45)}),
         {{"Target", "Dummy", {3, 0, 14}, {{"HP", 100}}},
          {"EnemyRobot", "Guard", {-8, 0, 30}, {{"route", json::array()}, {"AttackRange", 25}}}},
         {"Dummy", "Guard"},
         "finish point 3"},
        {"an enemy that attacks on the way to the finish point is fought off",
         json::array({AtPoint(0, 50), AtPoint(20, 60)}),
         {{"EnemyRobot", "Sentry", {6, 0, 22}, {{"route", json::array()}, {"AttackRange", 20}, {"HP", 60}}}},
         {"Sentry"},
         "finish point 2"},
        {"a target behind a wall is shot from beside it",
         json::array({{{"instruction", "Destroy the dummy"}}, AtPoint(-10, 30)}),
         {{"Building", "Wall", {0, 0, 11}, {{"width", 8}, {"depth", 1}, {"height", 4}}},
          {"Target", "Dummy", {0, 0, 16}, {{"HP", 100}}}},
         {"Dummy"},
         "finish point 2"},
    };
    return cases;
}

TEST_P(AutopilotFight, WinsByShootingWhatStandsInItsWay) {
    const FightCase& c = FightCases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.what);
    UseLevels({Level({{"objectives", c.objectives}})});
    // Both registrations come before the first Place, which needs the enemy, target and building
    // prefabs.
    game::prefabs::RegisterEnemies();
    game::prefabs::RegisterScenery();
    ASSERT_TRUE(Play(1));
    for (const Placed& p : c.placed) ASSERT_TRUE(Place(p.prefab, p.name, p.at, p.values)) << p.name;
    // The pilot is added last, so it begins in a level where its targets already stand.
    Start();
    StepUntil([&] { return Decided(); }, 240);
    EXPECT_EQ(game::GameManager::Instance().Objectives, 0) << Log();
    // With no objectives left, a status that is still empty tells a win from a loss.
    EXPECT_FALSE(game::GameManager::Instance().GameStatus.has_value()) << Log();
    // A target may be announced more than once, but the last goal below exactly once, so setting
    // out for it again would fail.
    for (const char* name : c.shotAt) EXPECT_GE(Said(std::string("shooting at ") + name), 1) << Log();
    EXPECT_EQ(Said(std::string("heading for ") + c.lastGoal), 1) << Log();
    // Every control it held is let go once the level is decided.
    e->StepFrames(60, kFrame);
    auto& input = e->service<engine::Input>();
    // Read 60 frames after the decision, so a control the pilot took up again would show as well.
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0.0f);
    EXPECT_FALSE(input.GetButton("FireBullets"));
}

// The range leaves out its end, so it gives 0, 1 and 2, one index for each entry of FightCases. A
// new case runs only if the end is raised with it.
INSTANTIATE_TEST_SUITE_P(Cases, AutopilotFight, ::testing::Range(0, 3));

}  // namespace
