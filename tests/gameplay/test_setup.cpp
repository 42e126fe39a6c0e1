// Building a level when the gameplay scene starts.
#include <algorithm>
#include <climits>
#include <vector>

#include "GameplayFixture.h"
#include "game/actors/LevelLayout.h"
#include "game/session/LevelCatalogue.h"
#include "tests/support/NavMeshBytes.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/session/CoinEvents.h"

using gameplaytest::AtPoint;
using gameplaytest::GameplayTest;
using gameplaytest::json;
using gameplaytest::Level;
using game::GameManager;
using game::SaveData;

namespace {

// True when two points lie less than a thousandth of a unit apart, which absorbs the rounding of
// float transforms that an exact comparison would fail on.
bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 1e-3f; }

}  // namespace

TEST_F(GameplayTest, Level3WithRobot2) {
    // No UseLevels here, so the game's own catalogue of 15 levels is played. The arguments are the
    // level and the robot.
    game::Kiv_GameController* c = Play(3, 2);
    ASSERT_NE(c, nullptr);
    engine::GameObject* robot = Any("PlayerRobot2");
    engine::GameObject* spawn = Any("SpawnPoint_3");
    ASSERT_TRUE(robot && spawn);
    EXPECT_TRUE(robot->activeSelf());
    EXPECT_FALSE(Any("PlayerRobot1")->activeSelf());
    EXPECT_FALSE(Any("PlayerRobot3")->activeSelf());
    EXPECT_TRUE(Near(robot->transform()->position(), spawn->transform()->position()));
    EXPECT_LT(engine::math::Angle(robot->transform()->rotation(), spawn->transform()->rotation()), 0.01f);
    EXPECT_EQ(c->MyPlayerIs.get(), robot);
    // The spawn point is kept in a static member, so it outlives a single controller and has to be
    // set again by each set-up.
    EXPECT_EQ(game::Kiv_GameController::lastSpawnPoint.get(), spawn->transform());
    EXPECT_EQ(Widget<engine::Text>("CurrentLevelTxt")->text, "3/15");
    EXPECT_EQ(c->currentLevel, 3);
    EXPECT_EQ(c->PlayableLevels, 15);

    // Only level 3's objects are left once the frame's destructions are done.
    EXPECT_TRUE(Shown("Level_3"));
    for (int n = 1; n <= 15; ++n) {
        if (n == 3) continue;
        EXPECT_EQ(Any("Level_" + std::to_string(n)), nullptr) << n;
    }
    // Levels is indexed from 0: entry 0 is level 1, whose object is gone, and entry 2 is level 3,
    // whose object lives on.
    EXPECT_TRUE(c->Levels[0].LevelObject.get() == nullptr);
    EXPECT_TRUE(c->Levels[2].LevelObject.get() != nullptr);

    // The run starts afresh: no status, level 3's objective count (two robots to destroy, three
    // finish points), the first objective on.
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
    EXPECT_EQ(GameManager::Instance().Objectives, 5);
    EXPECT_EQ(c->ObjectivesLeft, 5);
    // The first finish point is the current one, counted from 1; a level without objectives has 0
    // instead.
    EXPECT_EQ(c->FinishCount, 1);
    EXPECT_FLOAT_EQ(e->time().timeScale(), 1);
    // Panels and covers of the end of a run must be off at the start, or they would hide the
    // briefing.
    for (const char* hidden : {"LevelComplete", "FinalComplete", "InstantBlackScreen", "LevelFailed", "GameExit",
                               "LoadingScreen", "PauseMenu", "HelpScreen", "PlayerCars", "LevelRewardPnl"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_TRUE(Shown("StartingPanel"));
    EXPECT_TRUE(Shown("Timer"));

    // The effects source sits on the SFX controller.
    engine::GameObject* fx = e->Find("FX_AudioSource");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(c->FX_AudioSource.get(), fx);
    // Checked through the parent, so the source follows the SFX controller and is destroyed with
    // it.
    EXPECT_EQ(fx->transform()->parent(), e->Find("SFXController")->transform());
    ASSERT_NE(fx->GetComponent<engine::AudioSource>(), nullptr);
    EXPECT_EQ(fx->GetComponent<engine::AudioSource>()->priority(), 128);
}

TEST_F(GameplayTest, ItemsAreMovedToTheirSpawnPoints) {
    UseLevels({Level({{"items", {{{"name", "Crate"}, {"position", {5, 0, 7}}, {"heading", 90}}}},
                      {"objectives", {AtPoint(0, 20)}}})});
    Play(1);
    engine::GameObject* crate = e->Find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(Near(crate->transform()->position(), {5, 0, 7}));
    // A heading turns clockwise from +z as seen from above, so 90 degrees faces +x.
    EXPECT_TRUE(Near(crate->transform()->forward(), {1, 0, 0}));
}

TEST_F(GameplayTest, ALevelThatIsNotTimeBasedHidesTheTimerAndNeverTicks) {
    // The level has two minutes but is not marked as time-based. The time is still loaded, since
    // rewards are measured against it, but no countdown runs.
    UseLevels({Level({{"minutes", 2}, {"objectives", {AtPoint(0, 20)}}})});
    game::Kiv_GameController* c = Play(1);
    EXPECT_FALSE(c->isTimerEnabled);
    EXPECT_FALSE(Shown("Timer"));
    EXPECT_FALSE(c->IsInvoking("GameTimer"));
    e->Advance(125);  // past the time the level allows
    // 125 seconds have passed and the full 120 are still there; a running countdown would have
    // lost the level by now.
    EXPECT_FLOAT_EQ(c->LevelTime, 120);
    EXPECT_EQ(Widget<engine::Text>("Timer_txt")->text, "00:00");
    EXPECT_FALSE(GameManager::Instance().GameStatus.has_value());
}

TEST_F(GameplayTest, WithSoundOffTheToggleIsOffAndAudioPausedFromTheFirstFrame) {
    SaveProgress([](SaveData& d) { d.Sound = false; });
    // Read after the setting was stored, so a later difference can come only from playing the
    // scene.
    const std::string saved = ProgressText();
    Play(1);
    EXPECT_FALSE(Widget<engine::Toggle>("DhumDhum")->isOn());
    EXPECT_TRUE(e->service<engine::Audio>().paused());
    // The silent backend records what it is told to play. That record shows the state at the
    // moment the music began, which paused() after Play cannot.
    auto* silent = e->service<engine::Audio>().silentBackend();
    ASSERT_NE(silent, nullptr);
    // Without this flag the loop would pass when the music had not been started at all, since its
    // check would not run.
    bool musicStarted = false;
    for (auto& ev : silent->events())
        if (ev.kind == engine::AudioEventKind::Play && ev.source == "BGMusic") {
            musicStarted = true;
            EXPECT_TRUE(ev.paused) << "the music must start held";
        }
    EXPECT_TRUE(musicStarted);
    // Mirroring the setting into the toggle is not a change by the player: nothing is saved.
    EXPECT_EQ(ProgressText(), saved);
}

TEST_F(GameplayTest, TheSoundToggleSavesAndAppliesTheSetting) {
    Play(1);
    ASSERT_TRUE(Widget<engine::Toggle>("DhumDhum")->isOn());
    ASSERT_FALSE(e->service<engine::Audio>().paused());
    // The click goes through the UI as a player's would, and has three effects to check: the
    // setting in memory, the audio itself and the progress file.
    ASSERT_TRUE(e->service<engine::UISystem>().Click("DhumDhum"));
    EXPECT_FALSE(SaveData::Instance->Sound);
    EXPECT_TRUE(e->service<engine::Audio>().paused());
    EXPECT_FALSE(Progress()["Sound"].get<bool>());
    // A second click must undo the three, which shows that the toggle's state and the setting have
    // not drifted apart.
    ASSERT_TRUE(e->service<engine::UISystem>().Click("DhumDhum"));
    EXPECT_TRUE(Progress()["Sound"].get<bool>());
    EXPECT_FALSE(e->service<engine::Audio>().paused());
}

TEST_F(GameplayTest, OpeningTheSceneDirectlyLoadsProgressFirstWithLevel1AndRobot1) {
    SaveProgress([](SaveData& d) {
        d.Coins = 1234;
        d.Level = 6;
    });
    // The test is worth something only if nothing has set up the manager beforehand, so this is a
    // precondition and not a result.
    ASSERT_FALSE(GameManager::Instance().Initialized);
    // Loads the scene by name instead of through Play, so level and robot stay at their defaults
    // and the scene has to load the progress itself.
    e->scenes().LoadScene("GamePlay");
    e->Step(gameplaytest::kFrame);
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(SaveData::Instance->Level, 6);
    EXPECT_EQ(SaveData::Instance->RateUsNumber, 0) << "only the splash counts a game start";
    EXPECT_EQ(Widget<engine::Text>("TotalCoins")->text, "1234");
    EXPECT_TRUE(Any("PlayerRobot1")->activeSelf());
    // Level 1 is played although the progress has reached level 6: the saved level tells how far
    // the player has come, not which level to start.
    EXPECT_TRUE(Shown("Level_1"));
    EXPECT_EQ(Widget<engine::Text>("CurrentLevelTxt")->text, "1/15");
}

TEST_F(GameplayTest, ALevelOutsideTheCatalogueIsReportedAndLevel1Played) {
    UseLevels({Level({{"details", "one"}, {"objectives", {AtPoint(0, 20)}}}), Level(), Level()});
    // Both numbers are out of range, level 16 of 3 and robot 7 of 3. Each falls back to 1 with an
    // error of its own, and the run goes on.
    game::Kiv_GameController* c = Play(16, 7);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Level 16 is not in the catalogue of 3 levels; level 1 is played"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Robot 7 is not one of the 3 robots; robot 1 plays"));
    EXPECT_EQ(c->currentLevel, 1);
    // The corrected numbers are written back to the manager, so that later steps such as NextLevel
    // count from the level really played.
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
    EXPECT_TRUE(Shown("Level_1"));
    EXPECT_TRUE(Any("PlayerRobot1")->activeSelf());
    EXPECT_EQ(Widget<engine::Text>("CurrentLevelTxt")->text, "1/15");
    EXPECT_EQ(GameManager::Instance().Objectives, 1);
    // PlayableLevels follows the catalogue in use, here 3, while the total in the HUD text above
    // stays at 15.
    EXPECT_EQ(c->PlayableLevels, 3);
}

TEST_F(GameplayTest, ALevelWithoutObjectivesOrRewardsIsReportedAtSetUp) {
    // The level promises a reward but has neither brackets nor objectives; set-up reports both and
    // still finishes.
    UseLevels({Level({{"giveReward", true}})});
    game::Kiv_GameController* c = Play(1);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "No Objectives have been defined in the inspector !"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "No Rewards have been defined in the inspector !"));
    // With no finish point to aim at, the count is 0 and not 1, so nothing looks up a first point
    // that does not exist.
    EXPECT_EQ(c->FinishCount, 0);
    EXPECT_EQ(GameManager::Instance().Objectives, 0);
}

TEST_F(GameplayTest, FinishPointTriggersAreOffExceptTheCurrentOne) {
    UseLevels({Level({{"objectives", {AtPoint(0, 20), AtPoint(20, 20), AtPoint(20, 40)}}})});
    Play(1);
    // This is what makes the points count in order: a robot that drives into point 2 or 3 early
    // meets a trigger that is off. Reaching a point switches on the next one.
    EXPECT_TRUE(Any("FinishPoint_1_1")->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(Any("FinishPoint_1_2")->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(Any("FinishPoint_1_3")->GetComponent<engine::BoxCollider>()->enabled());
}

TEST_F(GameplayTest, RepositionPlayerReturnsTheRobotToTheSpawnPointAtRest) {
    UseLevels({Level({{"spawn", {{"position", {3, 0, 4}}, {"heading", 180}}}, {"objectives", {AtPoint(0, 20)}}})});
    game::Kiv_GameController* c = Play(1, 3);
    engine::GameObject* robot = Any("PlayerRobot3");
    robot->transform()->set_position({50, 0, 50});
    // A speed along x as well as a wrong place, because moving the robot back without stopping it
    // would let it slide off the spawn point at once.
    robot->GetComponent<engine::Rigidbody>()->set_velocity({4, 0, 0});
    e->Step(gameplaytest::kFrame);
    ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", "RepositionPlayer"));
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "in RepositionPlayer => CP = 3"));
    EXPECT_TRUE(Near(robot->transform()->position(), {3, 0, 4}));
    // The spawn's heading of 180 degrees turns forward from +z to -z.
    EXPECT_TRUE(Near(robot->transform()->forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(robot->GetComponent<engine::Rigidbody>()->velocity(), {0, 0, 0}));
    (void)c;
}

// The HUD's balance follows a payment made anywhere (the store's video, an ad's reward), through
// the declared coin event rather than a call from the payer.
TEST_F(GameplayTest, TheHudBalanceFollowsTheCoinEvent) {
    Play(1);
    ASSERT_NE(Widget<engine::Text>("TotalCoins"), nullptr);
    EXPECT_EQ(Widget<engine::Text>("TotalCoins")->text, "0");
    // Changing the balance alone does not reach the HUD; the text follows the event sent on the
    // next line.
    game::SaveData::Instance->Coins = 1000;
    // Send has to report at least one receiver. With none, the HUD text could not change.
    EXPECT_GE(e->events().Send(game::CoinBalanceChanged{1000, true}), 1);
    EXPECT_EQ(Widget<engine::Text>("TotalCoins")->text, "1000");
}

// Opened from the menus, a level's mesh bakes on a worker while the old scene runs: the load lasts
// the same number of frames whatever the bake takes, the bar rises as it goes, the level starts
// with its mesh, logs the bake once, and its crowd has room for all its agents from the start.
// A retry loads the level behind the loading screen and takes the mesh its first load baked:
// nothing is baked again and the very same mesh serves, the one a bake of the level gives. The
// next level bakes its own.
TEST_F(GameplayTest, ARetryTakesTheLevelsMeshAndTheNextLevelBakesItsOwn) {
    // Counts the bakes from the log since the test began, so the expected numbers below are
    // running totals: 1, still 1 after the retry, then 2.
    auto bakes = [&] {
        int n = 0;
        for (const auto& entry : e->log().entries()) n += entry.text.find("Navigation mesh built from") != std::string::npos;
        return n;
    };
    auto& nav = e->service<engine::Navigation>();
    // Starts a load with the given operation and steps until it is over. Both conditions matter:
    // the old controller must be gone and the scene manager no longer loading, or Controller()
    // might be asked too early.
    auto reload = [&](const char* operation) {
        engine::Ref<game::Kiv_GameController> old(Controller());
        ASSERT_TRUE(old);
        ASSERT_TRUE(e->InvokeOperation("Kiv_GameController", operation));
        StepUntil([&] { return !old && !e->scenes().loading(); }, 5);
        ASSERT_NE(Controller(), nullptr);
    };
    game::Kiv_GameController* c = Play(1);
    ASSERT_NE(c, nullptr);
    // Holding the shared pointer keeps the first mesh alive, so its address cannot be given to
    // another mesh and the pointer comparisons below are reliable.
    const std::shared_ptr<engine::NavMesh> first = nav.navMesh();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bakes(), 1);

    reload("RetryLevel");
    EXPECT_EQ(bakes(), 1) << "the retry baked nothing";
    EXPECT_TRUE(Logged(engine::LogLevel::Info, "Navigation mesh of level 1 taken from its last load"));
    EXPECT_EQ(nav.navMesh(), first);
    const game::LevelCatalogue::Level level = game::LevelCatalogue::Load(*e).levels.at(0);
    // Bakes level 1 afresh from its catalogue entry with the same sources and settings as the
    // game, to compare byte for byte with the mesh the retry reused.
    const auto fresh = engine::NavMesh::Build(game::layout::NavSources(level),
                                              game::layout::NavSettings(level, nav.defaultSettings));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(enginetest::TileBytes(*nav.navMesh()), enginetest::TileBytes(*fresh));
    engine::NavMeshHit hit;
    // A mesh can exist and still be the wrong one, so the robot's spawn point must lie within one
    // unit of it.
    EXPECT_TRUE(nav.SamplePosition(Any("SpawnPoint_1")->transform()->position(), hit, 1.0f));

    reload("NextLevel");
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 2);
    EXPECT_EQ(bakes(), 2) << "another level, another mesh";
    ASSERT_NE(nav.navMesh(), nullptr);
    // Level 2 must not be given the mesh kept for level 1.
    EXPECT_NE(nav.navMesh(), first);
    EXPECT_TRUE(nav.SamplePosition(Any("SpawnPoint_2")->transform()->position(), hit, 1.0f));
    for (const auto& entry : e->log().entries()) EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
}

TEST_F(GameplayTest, ALevelOpenedFromTheMenusStartsWithItsMeshAndRoomForItsAgents) {
    // Set before the load, because preparing the mesh needs to know the level before the scene is
    // built.
    GameManager::Instance().CurrentLevel = 14;
    auto op = e->scenes().LoadSceneAsync("GamePlay");
    std::vector<float> bar;
    int frames = 0;
    while (!op->isDone && frames < 60) {
        e->Step(gameplaytest::kFrame);
        ++frames;
        // Read after each step, so the last entry belongs to the frame that built the scene and
        // the one before it to the frame with the full bar.
        bar.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    // A prepare step a frame, a frame showing the full bar, then the frame that builds the scene.
    EXPECT_EQ(frames, game::GamePlayScene::kBakeFrames + 3);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_GT(bar.front(), 0.0f);
    // The operation's progress stops at 0.9 while the scene waits to be built; that value stands
    // for the full bar.
    EXPECT_FLOAT_EQ(bar[bar.size() - 2], 0.9f);

    auto& nav = e->service<engine::Navigation>();
    ASSERT_NE(nav.navMesh(), nullptr);
    int built = 0;
    for (const auto& entry : e->log().entries()) {
        built += entry.text.find("Navigation mesh built from") != std::string::npos;
        EXPECT_NE(entry.level, engine::LogLevel::Error) << entry.text;
    }
    EXPECT_EQ(built, 1);
    engine::NavMeshHit hit;
    EXPECT_TRUE(nav.SamplePosition(Any("SpawnPoint_14")->transform()->position(), hit, 1.0f));

    engine::GameObject* level = Any("Level_14");
    ASSERT_NE(level, nullptr);
    // The `true` includes inactive objects, so agents that are not switched on yet are counted as
    // well.
    const size_t agents = level->GetComponentsInChildren<engine::NavMeshAgent>(true).size();
    EXPECT_GE(agents, 6u);  // its robots and cars
    e->StepFrames(30);
    EXPECT_EQ(nav.agentCount(), agents);
    dtCrowd* crowd = nav.crowd();
    ASSERT_NE(crowd, nullptr);
    // The crowd must have been made large enough at the start, because making room later would
    // mean setting it up again.
    EXPECT_GE(nav.crowdCapacity(), static_cast<int>(agents));
    e->StepFrames(600);
    // The same address after 600 more frames shows that the crowd was not replaced while its
    // agents were moving.
    EXPECT_EQ(nav.crowd(), crowd);  // never set up again during play
}
