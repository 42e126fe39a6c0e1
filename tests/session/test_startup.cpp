/*
 * Runs start-up through real scenes: the first scene to start loads the progress, and the splash
 * also counts the game start, logs the rate line and moves on after its delays. GameManager's
 * Initialized flag and the live SaveData record are shared by all scenes, so start-up work happens
 * once per process, which Restart imitates. Scene changes take two steps, a LoadScene request and
 * then a frame that builds and starts the scene, and the timing checks count on that. The last
 * tests cover the game object given to the executable: its install step with presets and its
 * session state as JSON.
 */
#include <limits>

#include "SessionFixture.h"
#include "tests/faults/FaultyCalls.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/ui/CanvasGroup.h"
#include "game/Game.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/SplashScene.h"
#include "game/session/Kiv_SplashScreen.h"
#include "game/session/Splash.h"

using game::GameManager;
using game::Kiv_SaveLoad;
using game::SaveData;
using sessiontest::SessionTest;

namespace {

// A scene controller other than the splash: it runs the start-up when it finds it not done.
class OtherSceneController : public engine::Behaviour {
    ENGINE_TYPE(OtherSceneController)
public:
    // Does nothing more when start-up is already done; the call then returns false, which this
    // controller has no use for.
    void Start() override { game::session::EnsureInitialized(engine()); }
};

struct StartupTest : SessionTest {
    StartupTest() { Register(); }

    // Registrations belong to the engine in e, so they are repeated after each NewProcess.
    void Register() {
        game::RegisterScenes(e->scenes());
        // Registered after the game's own scenes, so this builder replaces the one for "MainMenu"
        // and the tests get a menu with a single controller.
        e->scenes().Register("MainMenu", [](engine::Engine& en) {
            en.CreateGameObject("MenuController")->AddComponent<OtherSceneController>();
        });
    }
    void Restart() {
        NewProcess();
        Register();
    }
    // Loads a scene and runs the frame that builds and starts it.
    void StartScene(const std::string& name) {
        // LoadScene only asks for the change; the Step carries it out. The ASSERT below ends this
        // helper, not the calling test.
        e->scenes().LoadScene(name);
        e->Step(1.0 / 60.0);
        ASSERT_EQ(e->scenes().activeSceneName(), name);
    }
    std::string NewGameLine() const { return "info: New Game Creation Successful --> " + SavePath(); }
    std::string LoadLine() const { return "info: Game Load Successful --> " + SavePath(); }
    // The number comes from the "firstShowFile" preference and not from RateUsNumber, so it stays
    // 0 in tests that raise the start count.
    static std::string RateLine(int n) { return "info: Rate us is:      " + std::to_string(n); }

    // Parses the file into a record of its own, so a test can compare what is on disk with the
    // live record without changing the latter.
    SaveData FileRecord() {
        SaveData d;
        EXPECT_TRUE(game::ReadSaveDataJson(FileText(), d));
        return d;
    }
};

const std::string kResetLine = "warning: Save file modification detected, Resetting your progress !";

}  // namespace

TEST_F(StartupTest, EachProcessCountsOneGameStartAndAnEditedFileIsReset) {
    StartScene("SplashScreen");
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(SaveData::Instance->RateUsNumber, 1);
    // The raised count must reach the file at once, because the next process reads it from there.
    EXPECT_EQ(FileRecord().RateUsNumber, 1);
    EXPECT_TRUE(FileIsValid());
    EXPECT_EQ(Lines(), (std::vector<std::string>{NewGameLine(), RateLine(0)}));

    Restart();
    StartScene("SplashScreen");
    EXPECT_EQ(SaveData::Instance->RateUsNumber, 2);
    EXPECT_EQ(FileRecord().RateUsNumber, 2);
    EXPECT_EQ(Lines(), (std::vector<std::string>{LoadLine(), RateLine(0)}));

    // A hand-edited balance: the next start resets it and still counts itself.
    SaveData edited = FileRecord();
    edited.Coins = 50000;
    // WriteSaveDataJson writes the record as given and makes no new digest, so the file now holds
    // 50000 coins with the digest of the old balance.
    WriteFile(game::WriteSaveDataJson(edited));
    Restart();
    StartScene("SplashScreen");
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    // The reset puts the count back to 0 and this start adds 1, so the earlier 2 is lost.
    EXPECT_EQ(SaveData::Instance->RateUsNumber, 1);
    EXPECT_EQ(FileRecord().Coins, 0);
    EXPECT_TRUE(FileIsValid());
    EXPECT_EQ(Lines(), (std::vector<std::string>{kResetLine, LoadLine(), RateLine(0)}));

    // The count is not part of the digest, so an edited one loads; at the 32-bit limit it stays.
    for (int edited : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
        SaveData record = FileRecord();
        record.RateUsNumber = edited;
        WriteFile(game::WriteSaveDataJson(record));
        Restart();
        StartScene("SplashScreen");
        // From one below the limit the start adds 1 and reaches it; at the limit it must stay,
        // since adding 1 to the largest int overflows, which is undefined.
        EXPECT_EQ(SaveData::Instance->RateUsNumber, std::numeric_limits<int>::max());
        EXPECT_EQ(FileRecord().RateUsNumber, std::numeric_limits<int>::max());
    }
}

TEST_F(StartupTest, DirectlyStartedSceneLoadsLikeTheSplashButCountsNoGameStart) {
    SaveData::Instance->RateUsNumber = 4;
    SaveData::Instance->Coins = 3000;
    Kiv_SaveLoad::SaveProgress();
    const std::string before = FileText();
    Restart();
    StartScene("MainMenu");
    EXPECT_TRUE(GameManager::Instance().Initialized);
    EXPECT_EQ(SaveData::Instance->Coins, 3000);
    EXPECT_EQ(SaveData::Instance->RateUsNumber, 4);
    // The file is byte for byte the same: starting in another scene adds nothing to the count and
    // so has nothing to save.
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Lines(), std::vector<std::string>{LoadLine()});

    // Once done, neither another scene nor the splash repeats it.
    e->log().Clear();
    StartScene("MainMenu");
    StartScene("SplashScreen");
    // The splash finds start-up already done by the menu, so it does not count a game start; it
    // still logs its rate line.
    EXPECT_EQ(SaveData::Instance->RateUsNumber, 4);
    EXPECT_EQ(Lines(), std::vector<std::string>{RateLine(0)});
}

TEST_F(StartupTest, DirectlyStartedSceneOnAnEmptyFolderCreatesTheFile) {
    StartScene("MainMenu");
    // The default text has RateUsNumber 0, whereas a first start through the splash leaves 1 in
    // the file.
    EXPECT_EQ(FileText(), DefaultFileText());
    EXPECT_EQ(Lines(), std::vector<std::string>{NewGameLine()});
    EXPECT_FALSE(game::session::EnsureInitialized(*e));
}

// A read that failed at start-up is tried again when the next scene starts, before it is built.
TEST_F(StartupTest, UnreadableFileIsReadAgainAtTheNextSceneStart) {
    SaveData::Instance->Coins = 5000;
    Kiv_SaveLoad::SaveProgress();
    const std::string before = FileText();
    Restart();
    {
        faulttest::FaultyCalls faulty;
        faulttest::ScopedCalls scope(&faulty);
        // Restricts the faults to calls on the progress file, so other file access during start-up
        // cannot take the armed number.
        faulty.FilterPaths("SavedGame.json");
        faulty.Arm(3, EIO);  // the read of the file
        StartScene("SplashScreen");
        // Confirms that call 3 was the read and not the open or fstat before it.
        ASSERT_EQ(faulty.failed(), "read");
    }
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    EXPECT_TRUE(Kiv_SaveLoad::ReadPending());
    EXPECT_EQ(FileText(), before) << "the game start is not counted over the player's file";
    StartScene("MainMenu");
    EXPECT_FALSE(Kiv_SaveLoad::ReadPending());
    // The retry replaces the default record that the splash was played on, so the menu starts with
    // the stored coins.
    EXPECT_EQ(SaveData::Instance->Coins, 5000);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Game Load Successful --> " + SavePath()));
    EXPECT_FALSE(e->log().Contains("Resetting your progress"));
}

TEST_F(StartupTest, SplashPrepareTheScreenTimeAndLogsTheStoredRatePrompt) {
    e->prefs().SetInt("firstShowFile", 3);
    // Left at 0, the scaled clock would stand still, so the splash has to set it back to 1.
    e->time().set_timeScale(0);  // as a paused level leaves it
    StartScene("SplashScreen");
    EXPECT_EQ(e->time().timeScale(), 1.0);
    EXPECT_EQ(e->application().sleepTimeout(), engine::Application::kNeverSleep);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Rate us is:      3"));
}

TEST_F(StartupTest, SoundSettingDecidesTheGlobalAudioPause) {
    for (bool sound : {false, true}) {
        SCOPED_TRACE(sound);
        SaveData::Instance = std::make_unique<SaveData>();
        SaveData::Instance->Sound = sound;
        Kiv_SaveLoad::SaveProgress();
        Restart();
        // For sound = false the pause starts as false and must become true; for sound = true it
        // goes the other way. Starting from the expected value would prove nothing.
        e->service<engine::Audio>().set_paused(sound);  // the opposite, to see it change
        StartScene("SplashScreen");
        EXPECT_EQ(SaveData::Instance->Sound, sound);
        EXPECT_EQ(e->service<engine::Audio>().paused(), !sound);
    }
}

// The splash loads NextScene 1 + 1 + WaitTime seconds after it starts, to the frame.
TEST_F(StartupTest, SplashLoadsItsNextSceneAfterTwoSecondsAndItsWaitTime) {
    struct Case {
        float waitTime;  // < 0: the scene as built
        game::Scenes next;
    };
    // In the first row nothing is assigned, so MainMenu there is the expected target of the scene
    // as built.
    for (Case c : {Case{-1.0f, game::Scenes::MainMenu}, Case{0.25f, game::Scenes::LevelSelection},
                   Case{3.0f, game::Scenes::GamePlay}, Case{0.5f, game::Scenes::PlayerSelection}}) {
        SCOPED_TRACE(c.waitTime);
        Restart();
        // Captures c by value because the builder runs later, inside StartScene. It must come
        // after Restart, which registers the normal splash again.
        e->scenes().Register("SplashScreen", [c](engine::Engine& en) {
            game::BuildSplashScene(en);
            auto* splash = en.FindObjectOfType<game::Kiv_SplashScreen>();
            if (c.waitTime >= 0) {
                // Set right after building, before the component's Start, so the whole sequence
                // runs with these values.
                splash->WaitTime = c.waitTime;
                splash->NextScene = c.next;
            }
        });
        StartScene("SplashScreen");
        const double start = e->time().time();
        const float wait = e->FindObjectOfType<game::Kiv_SplashScreen>()->WaitTime;
        if (c.waitTime < 0) {
            EXPECT_NEAR(wait, 1.5f, 1e-6);
        }
        while (!e->scenes().loading() && e->time().time() < start + 10) e->Step(1.0 / 60.0);
        // The waits give whole numbers of frames at 60 per second: 1.5 makes 3.5 seconds or 210
        // frames, and 0.25 makes 2.25 seconds or 135. That is why so small a tolerance holds. The
        // loop gives up after 10 seconds, so a splash that never loads fails here instead of
        // hanging.
        EXPECT_NEAR(e->time().time() - start, 2.0 + wait, 1e-6);
        // The request has been made, but the splash remains the active scene until the next frame.
        EXPECT_EQ(e->scenes().activeSceneName(), "SplashScreen");
        e->Step(1.0 / 60.0);
        EXPECT_EQ(e->scenes().activeSceneName(), game::SceneName(c.next));
    }
}

TEST_F(StartupTest, SplashFadesOutShowsTheLogoThenFadesIn) {
    StartScene("SplashScreen");
    engine::GameObject* logo = e->Find("GameLogo");
    EXPECT_EQ(logo, nullptr) << "the logo waits for the fade";
    engine::GameObject* fade = e->Find("Fadded");
    ASSERT_NE(fade, nullptr);
    auto* animator = fade->GetComponent<engine::Animator>();
    auto* group = fade->GetComponent<engine::CanvasGroup>();
    ASSERT_TRUE(animator && group);
    EXPECT_TRUE(animator->GetBool("Out"));
    EXPECT_FALSE(animator->GetBool("In"));

    // The splash started one frame in; these advances count from there.
    e->Advance(1.0 - 1.0 / 60.0);
    EXPECT_EQ(e->Find("GameLogo"), nullptr);
    EXPECT_NEAR(group->alpha(), 0.0f, 1e-3) << "the cover is cleared";
    e->Advance(1.0 / 60.0);
    EXPECT_NE(e->Find("GameLogo"), nullptr);

    e->Advance(1.0);
    EXPECT_FALSE(animator->GetBool("Out"));
    EXPECT_TRUE(animator->GetBool("In"));
    // The total is now 3.4 seconds, just under the 3.5 at which the next scene is requested. The
    // splash objects still exist, so the animator and group pointers remain usable.
    e->Advance(1.4);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-3) << "the screen is covered again before the menu";
    for (auto& entry : e->log().entries())
        EXPECT_EQ(entry.level, engine::LogLevel::Info) << entry.text;
}

TEST_F(StartupTest, SplashWithoutAFadeObjectStillReachesItsNextScene) {
    e->scenes().Register("SplashScreen", [](engine::Engine& en) {
        // There is no "Fadded" object here, so the fade has nothing to drive. AddComponent returns
        // the component, which lets WaitTime be set before it starts.
        en.CreateGameObject("SplashController")->AddComponent<game::Kiv_SplashScreen>()->WaitTime = 0.5f;
    });
    StartScene("SplashScreen");
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "no animator"));
    // Two fixed seconds plus the 0.5 wait, and one more frame for the scene change itself.
    e->Advance(2.5 + 1.0 / 60.0);
    EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
}

TEST_F(StartupTest, TimedSplashLoadsTheSecondSceneOfTheBuildAfterTwoSeconds) {
    e->scenes().Register("SplashScreen", [](engine::Engine& en) {
        en.CreateGameObject("Splash")->AddComponent<game::Splash>();
    });
    StartScene("SplashScreen");
    const double start = e->time().time();
    while (!e->scenes().loading() && e->time().time() < start + 10) e->Step(1.0 / 60.0);
    // This component has no wait of its own to add, so the request comes after exactly 2 seconds,
    // or 120 frames.
    EXPECT_NEAR(e->time().time() - start, 2.0, 1e-6);
    e->Step(1.0 / 60.0);
    EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu");
}

// ---------------------------------------------------------------- the executable's side

TEST_F(SessionTest, InstallRegistersTheScenesAndAppliesThePresets) {
    engine::app::Game g = game::MakeGame();
    engine::app::Options o;
    g.install(*e, o);
    // With options left at their defaults, level and player are both 1.
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
    o.level = 7;
    o.robot = 3;
    // Installing a second time on the same engine is allowed and applies the new presets.
    g.install(*e, o);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 7);
    EXPECT_EQ(GameManager::Instance().CurrentPlayer, 3);
    e->scenes().LoadScene("SplashScreen");
    e->Step(1.0 / 60.0);
    EXPECT_NE(e->FindObjectOfType<game::Kiv_SplashScreen>(), nullptr);
    EXPECT_EQ(GameManager::Instance().CurrentLevel, 7) << "the start-up keeps the presets";
}

TEST_F(SessionTest, SessionStateHasEveryGameManagerField) {
    engine::app::Game g = game::MakeGame();
    nlohmann::json s = g.sessionState();
    // JSON objects compare without regard to member order, but an extra or absent member makes
    // them unequal, so a new field in the state has to be added here as well. GameStatus is null
    // until a status is set.
    EXPECT_EQ(s, nlohmann::json::parse(R"({"Initialized": false, "CurrentLevel": 1, "CurrentPlayer": 1,
        "GameStatus": null, "Objectives": 0, "SessionAd": false, "SessionStatus": 0, "MyStars": 3,
        "Jet": false, "FollowCameraStart": false})"));
    GameManager::Instance().GameLoose(0);  // no controller: logged, the status still set
    // The status is written as its name and not as a number.
    EXPECT_EQ(g.sessionState()["GameStatus"], "Loose");
}
