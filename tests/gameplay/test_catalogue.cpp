// The level catalogue file: the game's own, and what a broken one does.
#include "GameplayFixture.h"
#include "game/session/LevelCatalogue.h"

using game::LevelCatalogue;
using gameplaytest::GameplayTest;
using gameplaytest::json;
using gameplaytest::Level;

namespace {

struct CatalogueTest : GameplayTest {
    engine::Log& log() { return e->log(); }
    // Counts over the whole captured log, so a test that parses more than once must clear the log
    // before each run.
    int Count(engine::LogLevel level) const {
        int n = 0;
        for (auto& entry : e->log().entries()) n += entry.level == level;
        return n;
    }
};

}  // namespace

TEST_F(CatalogueTest, TheGamesCatalogueHasFifteenCompleteLevels) {
    // This test has written no catalogue of its own, so Load reads the game's real assets folder.
    LevelCatalogue c = LevelCatalogue::Load(*e);
    EXPECT_EQ(Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(Count(engine::LogLevel::Warning), 0);
    ASSERT_EQ(c.levels.size(), 15u);
    EXPECT_EQ(c.gameOverReasons.size(), 2u);
    int timeBased = 0;
    for (size_t i = 0; i < c.levels.size(); ++i) {
        const auto& level = c.levels[i];
        SCOPED_TRACE("level " + std::to_string(i + 1));
        EXPECT_FALSE(level.malformed);
        EXPECT_FALSE(level.details.empty());
        ASSERT_FALSE(level.objectives.empty());
        // An objective without a finish point is completed by the tutorial (which completes its
        // own) or by destroying one of the level's enemies or targets.
        size_t withoutPoint = 0, destructible = 0;
        for (auto& o : level.objectives) withoutPoint += !o.finishPoint;
        // A placement's prefab equals at most one of the four names, so each placement adds at
        // most 1.
        for (auto& p : level.placements)
            for (const char* kind : {"EnemyRobot", "EnemyCar", "FlyingCar", "Target"}) destructible += p.prefab == kind;
        // With a tutorial and two targets, say, exactly three objectives must lack a point; a
        // fourth would have nothing to complete it.
        EXPECT_EQ(withoutPoint, destructible + (level.tutorial.empty() ? 0u : 1u));
        EXPECT_GT(level.minutes * 60 + level.seconds, 0) << "a paying level needs a time to measure against";
        EXPECT_TRUE(level.giveReward);
        EXPECT_FALSE(level.rewardLevels.empty());
        timeBased += level.isTimeBased;
    }
    EXPECT_GT(timeBased, 0);
    EXPECT_LT(timeBased, 15);
}

TEST_F(CatalogueTest, ReadsEveryMember) {
    const char* text = R"({
      "gameOverReasons": [ { "reason": "Out of time", "icon": "Icons/MissionFailed" } ],
      "levels": [ {
        "name": "Docks",
        "spawn": { "position": [1, 2, 3], "heading": 90 },
        "isTimeBased": true, "minutes": 2, "seconds": 30,
        "giveReward": true,
        "rewardLevels": [ { "minTime": 10, "maxTime": 20,
                            "rewardInfo": [ { "type": "Coins", "amount": 5 }, { "type": "Other", "amount": 1 } ] } ],
        "details": "Go.",
        "objectives": [ { "instruction": "A", "finishPoint": { "position": [4, 5, 6], "size": [1, 2, 3] } },
                        { "instruction": "B" } ],
        "placements": [ { "prefab": "Wall", "name": "Crane", "position": [7, 8, 9] } ],
        "items": [ { "name": "Kit", "position": [1, 0, 1], "heading": 45 } ],
        "tutorial": [ "one", "two" ],
        "navigation": { "cellSize": 0.4, "partition": "layers" } } ] })";
    LevelCatalogue c = LevelCatalogue::Parse(text, log());
    // Unknown members are warned about, so a count of zero also shows that the parser knows each
    // name used in the text.
    EXPECT_EQ(Count(engine::LogLevel::Error) + Count(engine::LogLevel::Warning), 0);
    ASSERT_EQ(c.levels.size(), 1u);
    const auto& l = c.levels[0];
    EXPECT_EQ(l.name, "Docks");
    EXPECT_EQ(l.spawn.position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(l.spawn.heading, 90);
    EXPECT_TRUE(l.isTimeBased);
    EXPECT_EQ(l.minutes, 2);
    EXPECT_EQ(l.seconds, 30);
    ASSERT_EQ(l.rewardLevels.size(), 1u);
    EXPECT_EQ(l.rewardLevels[0].MinTime, 10);
    EXPECT_EQ(l.rewardLevels[0].MaxTime, 20);
    ASSERT_EQ(l.rewardLevels[0].RewardInfo.size(), 2u);
    EXPECT_EQ(l.rewardLevels[0].RewardInfo[1].RewardType, game::RewardTypes::Other);
    EXPECT_EQ(l.rewardLevels[0].RewardInfo[0].RewardAmount, 5);
    ASSERT_EQ(l.objectives.size(), 2u);
    ASSERT_TRUE(l.objectives[0].finishPoint);
    EXPECT_EQ(l.objectives[0].finishPoint->size, glm::vec3(1, 2, 3));
    // A missing finishPoint is valid and stays empty instead of becoming a box at the origin.
    EXPECT_FALSE(l.objectives[1].finishPoint);
    ASSERT_EQ(l.placements.size(), 1u);
    EXPECT_EQ(l.placements[0].position, glm::vec3(7, 8, 9));
    ASSERT_EQ(l.items.size(), 1u);
    EXPECT_FLOAT_EQ(l.items[0].spawn.heading, 45);
    EXPECT_EQ(l.tutorial, (std::vector<std::string>{"one", "two"}));
    ASSERT_TRUE(l.navigation);
    EXPECT_FLOAT_EQ(l.navigation->cellSize, 0.4f);
    EXPECT_EQ(l.navigation->partition, engine::NavMeshBuildSettings::Partition::Layers);
    // The text leaves agentRadius out, so it must keep the default of the build settings while the
    // members beside it are overridden.
    EXPECT_FLOAT_EQ(l.navigation->agentRadius, engine::NavMeshBuildSettings{}.agentRadius);
    ASSERT_EQ(c.gameOverReasons.size(), 1u);
    EXPECT_EQ(c.gameOverReasons[0].reason, "Out of time");
}

TEST_F(CatalogueTest, AFileThatIsNoCatalogueGivesNoLevels) {
    // In turn: nothing at all, JSON cut off, an array at the top, levels that are no array, and no
    // levels member.
    for (const char* text : {"", "{ \"levels\": [", "[1, 2]", "{ \"levels\": 3 }", "{ \"stages\": [] }"}) {
        // Without this the errors of earlier texts would add up, and the count of 1 would hold for
        // the first text only.
        e->log().Clear();
        LevelCatalogue c = LevelCatalogue::Parse(text, log());
        EXPECT_TRUE(c.levels.empty()) << text;
        EXPECT_EQ(Count(engine::LogLevel::Error), 1) << text;
    }
}

TEST_F(CatalogueTest, ABadLevelIsReportedAndKeepsItsPlaceEmpty) {
    // bad holds the members laid over a valid level; mentions is a piece of the error that must
    // name the place.
    struct Case {
        json bad;
        const char* mentions;
    };
    // The cases cover wrong types, ranges and shapes. 4294967296 is 2 to the power 32, which would
    // turn into 0 if it were cut to 32 bits, so it has to be refused before narrowing. Levels
    // count from 1 in the messages, but list entries count from 0.
    const Case cases[] = {
        {{{"minutes", "two"}}, "level 2.minutes"},
        {{{"minutes", -1}}, "level 2.minutes"},
        {{{"seconds", 4294967296LL}}, "level 2.seconds"},
        {{{"isTimeBased", 1}}, "level 2.isTimeBased"},
        {{{"spawn", {{"position", {1, 2}}}}}, "level 2.spawn.position"},
        {{{"objectives", {{{"finishPoint", {{"position", {0, 0, 0}}, {"size", {1, 0, 1}}}}}}}},
         "level 2.objectives[0].finishPoint.size"},
        {{{"rewardLevels", {{{"rewardInfo", {{{"type", "Gems"}, {"amount", 1}}}}}}}}, "rewardInfo[0].type"},
        {{{"rewardLevels", {{{"rewardInfo", {{{"type", "Coins"}, {"amount", -5}}}}}}}}, "rewardInfo[0].amount"},
        {{{"tutorial", {"fine", 3}}}, "level 2.tutorial[1]"},
        {{{"details", 12}}, "level 2.details"},
        {{{"navigation", {{"cellSize", 0.001}}}}, "level 2.navigation.cellSize must be a number from 0.05 to 4"},
    };
    for (const Case& c : cases) {
        e->log().Clear();
        // Level adds a good spawn, so the tested member is the one thing wrong. The spawn case
        // replaces the whole spawn, because update does not merge nested objects.
        json bad = Level(c.bad);
        // A good level on each side shows that the error stays within its own entry.
        json file = {{"levels", {Level({{"details", "first"}}), bad, Level({{"details", "third"}})}}};
        LevelCatalogue cat = LevelCatalogue::Parse(file.dump(), log());
        SCOPED_TRACE(c.mentions);
        // Three entries, not two: dropping the bad one would move the third level into its number.
        ASSERT_EQ(cat.levels.size(), 3u);
        EXPECT_TRUE(cat.levels[1].malformed);
        // One bad member empties the whole level: even the objectives case keeps no part of its
        // list.
        EXPECT_TRUE(cat.levels[1].objectives.empty());
        EXPECT_TRUE(cat.levels[1].details.empty());
        EXPECT_EQ(cat.levels[2].details, "third");
        EXPECT_FALSE(cat.levels[2].malformed);
        EXPECT_TRUE(Logged(engine::LogLevel::Error, c.mentions));
        EXPECT_TRUE(Logged(engine::LogLevel::Error, "level 2 is built empty"));
    }
}

TEST_F(CatalogueTest, AMissingSpawnIsAnErrorAndMisspeltMembersAreWarnings) {
    // The first level is written without the Level helper, which would add a spawn. The second
    // spells isTimebased with a small b, so names must match in case too.
    json file = {{"levels", {{{"details", "no spawn"}}, Level({{"isTimebased", true}})}}, {"extra", 1}};
    LevelCatalogue cat = LevelCatalogue::Parse(file.dump(), log());
    ASSERT_EQ(cat.levels.size(), 2u);
    EXPECT_TRUE(cat.levels[0].malformed);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "levels/index.json: level 1.spawn is missing; level 1 is built empty"));
    EXPECT_FALSE(cat.levels[1].malformed);
    // The misspelt member must not set the real one, which keeps its default.
    EXPECT_FALSE(cat.levels[1].isTimeBased);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "level 2.isTimebased is not a known member; ignored"));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "levels/index.json: extra is not a known member; ignored"));
}

TEST_F(CatalogueTest, TheSceneStillBuildsWithABrokenFile) {
    // Written as raw text, since UseLevels can only write valid JSON.
    WriteCatalogueText("{ this is not json");
    game::Kiv_GameController* c = Play(1);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "levels/index.json: not valid JSON"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "The level catalogue is empty"));
    EXPECT_TRUE(Shown("StartingPanel"));
    EXPECT_TRUE(Shown("PlayerRobot1"));
    // An objective check in an empty level must not crash; the run goes on.
    game::GameManager::Instance().TaskComplete();
    e->Advance(5);
    EXPECT_EQ(e->scenes().activeSceneName(), "GamePlay");
}

TEST_F(CatalogueTest, AMissingFileIsReportedAndTheSceneStillBuilds) {
    // Writing first creates this test's own assets folder with its links to the shared ones. The
    // file removed next is therefore the test's copy, and the game's catalogue is untouched.
    WriteCatalogueText("{}");
    std::filesystem::remove(engine::files::Join(assets, "levels/index.json"));
    ASSERT_NE(Play(1), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "levels/index.json: cannot be read"));
}
