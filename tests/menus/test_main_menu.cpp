/*
 * Walks through the main menu as a player would: consent, rate prompt, sound, back key, reset,
 * links and dialogs. Tests enter the scene, click buttons by name and then look at what is shown,
 * at the progress file and at the counted ad requests. Many outcomes appear only on the next entry
 * or after a restart, so Enter and NewProcess are called again within a test; the data folder
 * survives both. The rate prompt runs on a clock held by the fixture, so that days can pass at
 * once.
 */
#include <algorithm>

#include "MenuFixture.h"
#include "game/ads/AdsConfig.h"
#include "engine/audio/AudioSource.h"
#include "game/menus/Kiv_MainMenu.h"
#include "plugins/rateprompt/RatePrompt.h"

namespace {

using game::SaveData;
using menutest::MenuTest;

// In seconds, the unit of the clock below.
constexpr std::int64_t kDay = 24 * 60 * 60;

struct MainMenuTest : MenuTest {
    std::int64_t now = 1'700'000'000;

    plugins::RatePrompt& Prompt() { return e->service<plugins::RatePrompt>(); }
    // The rate prompt on our clock; with `due` its own conditions allow it from this run on.
    void PreparePrompt(bool due) {
        // Reads now at each call, so a test can move time on afterwards. The prompt belongs to the
        // engine, so the clock has to be set again after NewProcess().
        Prompt().clock = [this] { return now; };
        if (due) {
            // Two earlier runs, the first of them two days ago. Entering the menu counts the
            // current run as the third.
            e->prefs().SetInt(plugins::RatePrompt::kLaunchesKey, 2);
            e->prefs().SetString(plugins::RatePrompt::kFirstLaunchKey, std::to_string(now - 2 * kDay));
        }
    }
};

TEST_F(MainMenuTest, FirstStartLoadsProgressShowsConsentAndOffersTheRatePrompt) {
    PreparePrompt(false);
    ASSERT_FALSE(FileExists());
    Enter("MainMenu");
    // Entered without the splash: the start-up ran and wrote the defaults.
    EXPECT_TRUE(game::GameManager::Instance().Initialized);
    ASSERT_TRUE(FileExists());
    EXPECT_EQ(File().RateUsNumber, 0);
    EXPECT_TRUE(Shown("GDPRPanel"));
    EXPECT_TRUE(Shown("RateBtn"));
    EXPECT_FALSE(Shown("HelpScreen"));
    EXPECT_FALSE(Shown("ExitDialogue"));
    // The prompt was consulted (that counts the run) but its own conditions held it back.
    EXPECT_EQ(Prompt().launches(), 1);
    EXPECT_FALSE(Prompt().visible());
    // Stays false because the prompt was not displayed; being held back does not use up the offer.
    EXPECT_FALSE(File().RateOkay);
}

TEST_F(MainMenuTest, APromptDueByItsConditionsShowsOnEntryAndIsNotAskedAgain) {
    PreparePrompt(true);
    Enter("MainMenu");
    EXPECT_TRUE(Prompt().visible());
    EXPECT_TRUE(Shown("RateBtn"));
    EXPECT_TRUE(File().RateOkay) << "recorded and saved as soon as the prompt is displayed";
    ASSERT_TRUE(Click("RateLaterBtn"));
    Frame();
    EXPECT_FALSE(Prompt().visible());

    // Later entries: no rate button, and the prompt is not even consulted.
    NewProcess();
    PreparePrompt(false);
    // A month on, the prompt's waiting time can no longer be what keeps it away; the recorded
    // RateOkay has to do it.
    now += 30 * kDay;
    const int launches = e->prefs().GetInt(plugins::RatePrompt::kLaunchesKey);
    Enter("MainMenu");
    EXPECT_FALSE(Shown("RateBtn"));
    EXPECT_FALSE(Prompt().visible());
    // Consulting the prompt counts a run, so an unchanged count shows that it was not asked.
    EXPECT_EQ(e->prefs().GetInt(plugins::RatePrompt::kLaunchesKey), launches);
}

TEST_F(MainMenuTest, TheRateButtonShowsThePromptAtOnceAndOnlyOnce) {
    PreparePrompt(false);
    Enter("MainMenu");
    ASSERT_FALSE(Prompt().visible());
    ASSERT_TRUE(Click("RateBtn"));
    // The player's own press passes over the conditions about runs and days, which are not met
    // here.
    EXPECT_TRUE(Prompt().visible());
    EXPECT_TRUE(File().RateOkay);
    ASSERT_TRUE(Click("RateNowBtn"));
    Frame();
    EXPECT_FALSE(Prompt().visible());
    // Exactly one link: displaying the prompt opens nothing, the answer does.
    ASSERT_EQ(e->application().openedLinks().size(), 1u);
    EXPECT_EQ(e->application().openedLinks()[0], "market://details?id=com.ironfold.game");

    NewProcess();
    Enter("MainMenu");
    EXPECT_FALSE(Shown("RateBtn"));
    EXPECT_FALSE(Prompt().visible());
}

TEST_F(MainMenuTest, AcceptRecordsConsentAtOnceAndTheElementGoesOnTheNextEntry) {
    Enter("MainMenu");
    // Called by name instead of through the button, to see what Accept does without the button's
    // other effects.
    ASSERT_TRUE(e->InvokeOperation("Kiv_MainMenu", "Accept"));
    EXPECT_TRUE(File().GDPR);
    EXPECT_TRUE(Shown("GDPRPanel")) << "Accept itself changes no element";
    Enter("MainMenu");
    EXPECT_FALSE(Shown("GDPRPanel"));

    // The scene's own accept button also takes the panel away at once.
    NewProcess();
    // Consent was saved above, so without removing the file the panel would stay hidden. It has to
    // go before the menu is entered, which loads the progress.
    ASSERT_TRUE(engine::files::Delete(SavePath()));
    Enter("MainMenu");
    ASSERT_TRUE(Shown("GDPRPanel"));
    ASSERT_TRUE(Click("AcceptBtn"));
    EXPECT_FALSE(Shown("GDPRPanel"));
    EXPECT_TRUE(File().GDPR);
}

TEST_F(MainMenuTest, MenuAudioPlaysWithTheSoundSettingOff) {
    SaveData off;
    off.Sound = false;
    WriteFile(off);
    // Paused beforehand, so that the menu has to resume the audio itself.
    e->service<engine::Audio>().set_paused(true);
    Enter("MainMenu");
    EXPECT_FALSE(AudioPaused());
    EXPECT_FALSE(SaveData::Instance->Sound) << "the setting itself is kept";
    EXPECT_TRUE(Obj("MenuMusic")->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_DOUBLE_EQ(e->time().timeScale(), 1.0);
}

TEST_F(MainMenuTest, AndroidBackKeyHeldThreeFramesAsksThreeAdsAndShowsTheQuitDialog) {
    e->application().set_platform(engine::RuntimePlatform::Android);
    Enter("MainMenu");
    // Counted from here, so requests made on entry do not matter.
    const int before = AdRequests(1);
    Key("Escape", true);
    Frame(3);
    // The menu acts on the key being held, not just on the moment it goes down, so each of the
    // three frames asks for an ad.
    EXPECT_EQ(AdRequests(1) - before, 3);
    EXPECT_TRUE(Shown("ExitDialogue"));
    Key("Escape", false);
    Frame(2);
    // Releasing the key stops the requests, while the dialog stays open.
    EXPECT_EQ(AdRequests(1) - before, 3);
    ASSERT_TRUE(Click("ExitYesBtn"));
    EXPECT_TRUE(e->application().quitRequested());
}

TEST_F(MainMenuTest, AShortBackPressInLevelSelectionLeavesOnlyThatScene) {
    e->application().set_platform(engine::RuntimePlatform::Android);
    Enter("LevelSelection");
    // Sequence 1 is what the menu asks for on its back key, so an unchanged count shows that it
    // took no notice of the key.
    const int before = AdRequests(1);
    Key("Escape", true);
    Frame(4);  // the press, the load, and the menu's first frames with the key still down
    ASSERT_EQ(e->scenes().activeSceneName(), "MainMenu");
    EXPECT_FALSE(Shown("ExitDialogue"));
    // A key that was already down on entry is ignored until it is released. Without that, one
    // press would leave the level screen and open the quit dialog as well.
    EXPECT_EQ(AdRequests(1), before);
    Key("Escape", false);
    Frame(2);
    EXPECT_FALSE(Shown("ExitDialogue"));
    // A new press is the menu's own.
    Key("Escape", true);
    Frame();
    EXPECT_TRUE(Shown("ExitDialogue"));
    EXPECT_EQ(AdRequests(1), before + 1);
}

TEST_F(MainMenuTest, AScreenEnteredWithTheBackKeyDownWaitsForItsRelease) {
    e->application().set_platform(engine::RuntimePlatform::Android);
    struct Case {
        const char* scene;
        const char* dialog;  // what the back key opens there; null: it leaves for the main menu
    };
    for (Case c : {Case{"MainMenu", "ExitDialogue"}, Case{"PlayerSelection", "ExitDialogue"},
                   Case{"LevelSelection", nullptr}}) {
        Key("Escape", true);
        // The press is taken in before the new scene exists, so that scene sees a held key and not
        // a new press.
        Frame();
        Enter(c.scene);
        Frame(3);
        EXPECT_EQ(e->scenes().activeSceneName(), c.scene) << c.scene;
        if (c.dialog) {
            EXPECT_FALSE(Shown(c.dialog)) << c.scene;
        }
        Key("Escape", false);
        Frame();
        Key("Escape", true);
        // Two frames, because leaving for the main menu needs one for the press and one for the
        // load.
        Frame(2);
        if (c.dialog) {
            EXPECT_TRUE(Shown(c.dialog)) << c.scene;
        } else {
            EXPECT_EQ(e->scenes().activeSceneName(), "MainMenu") << c.scene;
        }
        // Released at the end, so that the next case begins with a real press.
        Key("Escape", false);
        Frame();
    }
}

TEST_F(MainMenuTest, TheTestersAdButtonsAreThereOnlyBehindTheirSetting) {
    Enter("MainMenu");
    // Without the setting the buttons are not made at all, rather than being hidden.
    EXPECT_EQ(Obj("TestAd1Btn"), nullptr);
    game::AdSettings settings = game::ads::Settings(*e);
    settings.testButtons = true;
    // The menu has to be entered again afterwards, since the buttons are made along with the
    // scene.
    e->service<game::ads::AdsConfig>().Use(settings);
    Enter("MainMenu");
    for (int i = 0; i < 4; ++i) {
        const int before = AdRequests(i);
        // Names count from 1 and sequences from 0: TestAd1Btn asks for sequence 0.
        ASSERT_TRUE(Click("TestAd" + std::to_string(i + 1) + "Btn"));
        EXPECT_EQ(AdRequests(i), before + 1) << "sequence " << i;
    }
}

TEST_F(MainMenuTest, BackKeyOnDesktopDoesNothing) {
    Enter("MainMenu");
    const int before = AdRequests(1);
    // The platform is left as it is here, in contrast to the Android tests, and the same three
    // held frames have no effect.
    Key("Escape", true);
    Frame(3);
    EXPECT_EQ(AdRequests(1), before);
    EXPECT_FALSE(Shown("ExitDialogue"));
    EXPECT_FALSE(e->application().quitRequested());
}

TEST_F(MainMenuTest, ResetWhileConsentIsHiddenKeepsItHiddenUntilTheNextEntry) {
    SaveData d;
    d.GDPR = true;
    d.Level = 7;
    d.Coins = 1234;
    WriteFile(d);
    Enter("MainMenu");
    ASSERT_FALSE(Shown("GDPRPanel"));
    // The reset asks first; keeping the progress changes nothing.
    ASSERT_TRUE(Click("ResetBtn"));
    EXPECT_TRUE(Shown("ResetDialogue"));
    ASSERT_TRUE(Click("ResetNoBtn"));
    EXPECT_FALSE(Shown("ResetDialogue"));
    EXPECT_EQ(File().Level, 7);
    EXPECT_EQ(File().Coins, 1234);
    ASSERT_TRUE(Click("ResetBtn"));
    ASSERT_TRUE(Click("ResetYesBtn"));
    EXPECT_FALSE(Shown("ResetDialogue"));
    // The reset clears the consent in the file, but the panel is decided on when the menu is
    // entered, so it does not pop up under the player's finger.
    EXPECT_FALSE(Shown("GDPRPanel"));
    const SaveData file = File();
    EXPECT_FALSE(file.GDPR);
    EXPECT_EQ(file.Level, 1);
    EXPECT_EQ(file.Coins, 0);
    // The progress in memory is reset along with the file; otherwise the next save would bring
    // level 7 back.
    EXPECT_EQ(SaveData::Instance->Level, 1);
    Enter("MainMenu");
    EXPECT_TRUE(Shown("GDPRPanel"));
}

TEST_F(MainMenuTest, PlayAsksForAnAdAndLeavesForLevelSelection) {
    Enter("MainMenu");
    const int before = AdRequests(0);
    ASSERT_TRUE(Click("PlayBtn"));
    // Checked before the frame that changes the scene: the ad is asked for by the click itself.
    EXPECT_EQ(AdRequests(0) - before, 1);
    Frame();
    EXPECT_EQ(e->scenes().activeSceneName(), "LevelSelection");
}

TEST_F(MainMenuTest, OutsideLinksComeFromTheSettingsFile) {
    Enter("MainMenu");
    for (const char* b : {"MoreGamesBtn", "PrivacyBtn", "TermsBtn"}) ASSERT_TRUE(Click(b)) << b;
    const std::vector<std::string> expected = {"market://search?q=pub:Ironfold+Games",
                                               "https://ironfoldgame.com/privacy-policy",
                                               "https://ironfoldgame.com/terms-of-use"};
    // Links are recorded in the order of the clicks, so this also shows that each button opens its
    // own link.
    EXPECT_EQ(e->application().openedLinks(), expected);
}

TEST_F(MainMenuTest, HelpAndQuitDialogOpenAndClose) {
    Enter("MainMenu");
    ASSERT_TRUE(Click("HelpBtn"));
    EXPECT_TRUE(Shown("HelpScreen"));
    ASSERT_TRUE(Click("HelpCloseBtn"));
    EXPECT_FALSE(Shown("HelpScreen"));
    ASSERT_TRUE(Click("QuitBtn"));
    EXPECT_TRUE(Shown("ExitDialogue"));
    ASSERT_TRUE(Click("ExitNoBtn"));
    EXPECT_FALSE(Shown("ExitDialogue"));
    // Opening the dialog and saying no must not count as a request to quit; that comes with the
    // yes button.
    EXPECT_FALSE(e->application().quitRequested());
}

}  // namespace
