/*
 * Drives the robot selection screen by clicking named buttons and stepping frames, then compares
 * what is shown with the live SaveData::Instance and with the progress file read back from disk. A
 * test that cares about the starting balance or robots writes the file first and then enters the
 * screen, since entry is when the saved data meets the catalogue. Tests that change the catalogue
 * itself build the screen unstarted and let the first frame start it. Delays of the screen and of
 * videos are checked by counting frames on the engine's own clock.
 */
#include <cmath>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/session/CoinEvents.h"
#include "MenuFixture.h"
#include "game/ads/AdsConfig.h"
#include "engine/ui/Canvas.h"
#include "game/menus/Kiv_PlayerSelection.h"
#include "game/menus/ShowroomStand.h"
#include "game/scenes/PlayerSelectionScene.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace {

using game::Kiv_PlayerSelection;
using game::PlayerSaveableAttributes;
using game::SaveData;
using menutest::MenuTest;

// The catalogue of assets/characters.json.
const std::vector<PlayerSaveableAttributes> kCatalogue = {
    {"Vanguard", 0, false}, {"Striker", 3, true}, {"Titan", 5, true}};
// Coin price of the second robot. It is separate from the 3 in the catalogue, which counts the
// videos still to watch.
constexpr int kStrikerPrice = 5000;

struct PlayerSelectionTest : MenuTest {
    PlayerSelectionTest() {
        // Play leads here; the level itself is not what these tests look at.
        e->scenes().Register("GamePlay", [](engine::Engine& en) { en.CreateGameObject("GamePlayStub"); });
    }
    // Null while another scene is up, so call it only after Enter or Build.
    Kiv_PlayerSelection* Screen() { return Kiv_PlayerSelection::Instance(); }
    // Builds the screen without starting it, so a test may change its catalogue first.
    Kiv_PlayerSelection* Build() {
        {
            // The inner braces end the build scope before the search for the screen runs. The
            // screen starts with the first Frame() the caller steps.
            engine::Engine::BuildScope build(*e);
            game::BuildPlayerSelectionScene(*e);
        }
        return e->FindObjectOfType<Kiv_PlayerSelection>(true);
    }
    // Must run before Enter to have an effect on the screen. Without a second argument the robots
    // stay unset and read back from the file as an empty array, which is the state of a first
    // entry.
    void WithCoins(int coins, std::optional<std::vector<PlayerSaveableAttributes>> players = std::nullopt) {
        SaveData d;
        d.Coins = coins;
        d.players = std::move(players);
        WriteFile(d);
    }
    // What the lock view shows for the shown robot: play button, unlock button, lock marker.
    std::vector<bool> LockView() { return {Shown("PlayBtn"), Shown("BuyBtn"), Shown("LockedIndicator")}; }
    // Reads the fill amount from the bar's first child, so the fill image has to stay at child
    // index 0.
    float Bar(const char* name) {
        return Obj(name)->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>()->fillAmount();
    }
};

// The two views are opposites in all three places, so comparing the whole vector also catches a
// screen that switched only partly, such as one showing both buttons.
const std::vector<bool> kUnlockedView = {true, false, false};
const std::vector<bool> kLockedView = {false, true, true};

TEST_F(PlayerSelectionTest, FirstEntryWritesTheCatalogueIntoTheProgressFile) {
    WithCoins(0);
    // Precondition: had the file held robots already, the comparison with the catalogue after
    // entry would prove nothing about the screen writing them.
    ASSERT_TRUE(File().players->empty());
    Enter("PlayerSelection");
    EXPECT_EQ(File().players, kCatalogue);
    EXPECT_EQ(Screen()->currentIndex(), 0);
    EXPECT_TRUE(Shown("Vanguard"));
    EXPECT_FALSE(Shown("Striker"));
    EXPECT_EQ(LockView(), kUnlockedView);
    EXPECT_EQ(TextOf("TotalcashText"), "0");
}

TEST_F(PlayerSelectionTest, ASavedUnlockWinsOverTheCatalogue) {
    auto saved = kCatalogue;
    // Both fields differ from the catalogue's 3 and true, so the checks below can tell the saved
    // entry from the catalogue's.
    saved[1] = {"Striker", 1, false};
    WithCoins(0, saved);
    Enter("PlayerSelection");
    ASSERT_TRUE(Click("NextBtn"));
    EXPECT_TRUE(Shown("Striker"));
    EXPECT_EQ(LockView(), kUnlockedView);
    EXPECT_EQ(Screen()->Players[1].rewardedVideoPrice, 1);
}

TEST_F(PlayerSelectionTest, ALongerSavedArrayGivesOnlyTheEntriesWithACataloguePartner) {
    auto saved = kCatalogue;
    // Titan is changed too, to show that saved values are still applied at the last index that
    // both arrays share.
    saved[2] = {"Titan", 0, false};
    saved.push_back({"Phantom", 9, false});
    saved.push_back({"Ghost", 2, true});
    WithCoins(0, saved);
    Enter("PlayerSelection");
    // Five entries are saved and three are in the catalogue: the catalogue sets the count, and
    // indices 3 and 4 find no partner.
    ASSERT_EQ(Screen()->Players.size(), 3u);
    EXPECT_FALSE(Screen()->Players[2].Locked);
    EXPECT_EQ(Screen()->Players[2].rewardedVideoPrice, 0);
    // The next change to the catalogue writes the array from it again.
    Screen()->RewardedVideoCompleted();
    // The file shrinks from five entries to three here, so Phantom and Ghost are gone from it
    // after this write.
    EXPECT_EQ(File().players->size(), 3u);
}

TEST_F(PlayerSelectionTest, NavigationButtonsAtBothEnds) {
    Enter("PlayerSelection");
    EXPECT_FALSE(Shown("PrevBtn"));
    EXPECT_TRUE(Shown("NextBtn"));
    ASSERT_TRUE(Click("NextBtn"));
    EXPECT_TRUE(Shown("PrevBtn"));
    EXPECT_TRUE(Shown("NextBtn"));
    ASSERT_TRUE(Click("NextBtn"));
    // With three robots the last index is 2, and this is where the next button has to disappear.
    EXPECT_EQ(Screen()->currentIndex(), 2);
    EXPECT_TRUE(Shown("Titan"));
    EXPECT_TRUE(Shown("PrevBtn"));
    EXPECT_FALSE(Shown("NextBtn"));
    // Called by name past the end, it stays in range.
    ASSERT_TRUE(e->InvokeOperation("Kiv_PlayerSelection", "Next"));
    // The limit holds in the operation itself and does not depend on the hidden button.
    EXPECT_EQ(Screen()->currentIndex(), 2);
    ASSERT_TRUE(Click("PrevBtn"));
    ASSERT_TRUE(Click("PrevBtn"));
    EXPECT_EQ(Screen()->currentIndex(), 0);
    EXPECT_FALSE(Shown("PrevBtn"));
}

TEST_F(PlayerSelectionTest, UnlockWithExactlyEnoughCoins) {
    // The boundary case: a balance equal to the price is enough and leaves 0.
    WithCoins(kStrikerPrice);
    Enter("PlayerSelection");
    ASSERT_TRUE(Click("NextBtn"));
    ASSERT_EQ(LockView(), kLockedView);
    EXPECT_EQ(TextOf("CarPriceCoins"), "5000");
    ASSERT_TRUE(Click("BuyBtn"));
    // No frame has run since the click, so the checks up to the loop see only what the press did
    // by itself.
    const double pressed = e->time().time();
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Current player index: 1"));
    // At once, in one write: the unlock and the lowered balance.
    EXPECT_FALSE(File().players->at(1).Locked);
    EXPECT_EQ(File().Coins, 0);
    EXPECT_TRUE(Shown("CarUnlockPnl"));
    // The balance in memory drops at once as well. Only the look of the screen waits.
    EXPECT_EQ(SaveData::Instance->Coins, 0);
    // Until 2.3 seconds have passed the screen keeps its old look.
    while (e->time().time() - pressed < 2.3 - 1e-6) {
        // Stale by design of the wait: the saved balance is already 0 while the text still reads
        // 5000.
        EXPECT_EQ(TextOf("TotalcashText"), "5000");
        EXPECT_EQ(LockView(), kLockedView);
        Frame();
    }
    EXPECT_FALSE(Shown("CarUnlockPnl"));
    // Still 0 after the delayed refresh, so the price is taken once, at the press, and not a
    // second time.
    EXPECT_EQ(File().Coins, 0);
    EXPECT_EQ(TextOf("TotalcashText"), "0");
    EXPECT_EQ(TextOf("StoreCoinsText"), "0");
    EXPECT_EQ(LockView(), kUnlockedView);
}

// A game killed at any frame keeps the last file written whole (files are replaced atomically), so
// the file as it stands after each frame is what a kill then would leave.
TEST_F(PlayerSelectionTest, AKillAtAnyFrameAfterACoinUnlockLeavesBothOrNeither) {
    // More than the price, so the paid balance is 7000 - 5000 = 2000. A balance merely reset to 0
    // would not pass as paid.
    constexpr int kCoins = 7000;
    WithCoins(kCoins);
    Enter("PlayerSelection");
    ASSERT_TRUE(Click("NextBtn"));
    // Accepts two states only: locked with 7000 coins or unlocked with 2000. A failed ASSERT
    // returns from this lambda alone, so the frame loop goes on and names each later frame that is
    // wrong.
    auto consistent = [&](const char* when) {
        const SaveData f = File();
        ASSERT_TRUE(f.players && f.players->size() == kCatalogue.size()) << when;
        const bool unlocked = !f.players->at(1).Locked;
        EXPECT_EQ(f.Coins, unlocked ? kCoins - kStrikerPrice : kCoins) << when;
    };
    consistent("before the press");
    ASSERT_TRUE(Click("BuyBtn"));
    consistent("right after the press");
    // Needed beside the helper, which would also be content if the press had done nothing at all.
    EXPECT_FALSE(File().players->at(1).Locked);
    const double pressed = e->time().time();
    int frames = 0;
    // Runs two frames past the wait, so the frame in which the screen refreshes is checked too.
    while (e->time().time() - pressed < 2.3 + 2 * menutest::kFrame) {
        Frame();
        ++frames;
        consistent(("frame " + std::to_string(frames)).c_str());
    }
    // Guards against a loop that ended early: 2.3 seconds at 60 frames a second are 138 frames.
    EXPECT_GE(frames, 138);
    // And after a restart the screen shows what the file says.
    NewProcess();
    Enter("PlayerSelection");
    ASSERT_TRUE(Click("NextBtn"));
    EXPECT_EQ(LockView(), kUnlockedView);
    EXPECT_EQ(TextOf("TotalcashText"), std::to_string(kCoins - kStrikerPrice));
}

TEST_F(PlayerSelectionTest, UnlockOneCoinShortShowsTheNotEnoughPanelForTheWait) {
    // 4999 coins, the largest balance that must still be refused.
    WithCoins(kStrikerPrice - 1);
    Enter("PlayerSelection");
    ASSERT_TRUE(Click("NextBtn"));
    ASSERT_TRUE(Click("BuyBtn"));
    const double pressed = e->time().time();
    EXPECT_FALSE(Shown("CarUnlockPnl"));
    while (e->time().time() - pressed < 2.3 - 1e-6) {
        // The first pass runs before any frame, so the panel has to be up from the press itself.
        EXPECT_TRUE(Shown("NotEnoughCoinsPnl"));
        Frame();
    }
    EXPECT_FALSE(Shown("NotEnoughCoinsPnl"));
    EXPECT_TRUE(File().players->at(1).Locked);
    EXPECT_EQ(File().Coins, kStrikerPrice - 1);
    EXPECT_EQ(LockView(), kLockedView);
    // The successful unlock logs this line, so its absence shows that the press never got that
    // far.
    EXPECT_FALSE(e->log().Contains("Current player index"));
}

TEST_F(PlayerSelectionTest, AFinishedVideoPaysCoinsAndCountsTowardsTheShownRobot) {
    // The video network's sandbox: a rewarded video is ready a moment after start-up and
    // finishes after two seconds on screen.
    auto& networks = game::ads::Networks(*e);
    plugins::SandboxSettings sandbox = networks.settings();
    sandbox.video.loadSeconds = 0.1;
    sandbox.video.showSeconds = 2.0;
    sandbox.video.result = plugins::ShowResult::Finished;
    networks.Configure(sandbox);
    // Leaves a single entry in slot 4, so a request there goes to the video network and the result
    // configured above decides the outcome.
    ads->adSequences[4].adSequence.assign(1, game::AdNetwork::VIDEOADSREWARDEDVIDEO);
    networks.video().Initialize("test", true);

    WithCoins(0);
    Enter("PlayerSelection");
    ASSERT_TRUE(Click("NextBtn"));  // Striker: three videos to go
    // Half a second, well over the 0.1 seconds a video needs to load.
    Frame(30);
    for (int video = 1; video <= 3; ++video) {
        ASSERT_TRUE(Click("WatchVideoBtn"));
        // Stops in the very frame the coins arrive, which lets the checks below demand texts and
        // file without another frame. The cap of 200 frames is about 3.3 seconds, enough for a
        // two-second video, and keeps a missing reward from hanging the test.
        for (int i = 0; i < 200 && SaveData::Instance->Coins < 1000 * video; ++i) Frame();
        ASSERT_EQ(SaveData::Instance->Coins, 1000 * video) << "video " << video;
        // Both coin texts show the new balance in the frame the reward arrived.
        EXPECT_EQ(TextOf("TotalcashText"), std::to_string(1000 * video));
        EXPECT_EQ(TextOf("StoreCoinsText"), std::to_string(1000 * video));
        EXPECT_EQ(File().Coins, 1000 * video);
        // Counts 2, 1, 0 over the three videos. Reaching 0 is what unlocks the robot.
        EXPECT_EQ(File().players->at(1).rewardedVideoPrice, 3 - video);
        Frame(30);  // the next video comes in
    }
    // Unlocked by videos alone: the 3000 coins earned on the way were checked above and not spent.
    EXPECT_FALSE(File().players->at(1).Locked);
    EXPECT_EQ(LockView(), kUnlockedView);
    // Titan was never the shown robot, so none of the videos counted for it.
    EXPECT_TRUE(File().players->at(2).Locked);
}

TEST_F(PlayerSelectionTest, AVideoFinishedThatWasNotAskedForHereOnlyRefreshesTheCoins) {
    WithCoins(0);
    Enter("PlayerSelection");
    // The balance is raised before the event goes out, because the listeners refresh from it.
    SaveData::Instance->Coins = 1000;  // as the ad manager pays
    e->events().Send(game::CoinBalanceChanged{1000, true});
    EXPECT_EQ(TextOf("TotalcashText"), "1000");
    // No video was requested from this screen, so the shown robot's count stays at the catalogue's
    // 0.
    EXPECT_EQ(Screen()->Players[0].rewardedVideoPrice, 0);
    // Only memory was changed above, so the new balance reached the file through the handling of
    // the event.
    EXPECT_EQ(File().Coins, 1000);
}

TEST_F(PlayerSelectionTest, BarsShowAttributesOverAHundred) {
    // Built but not started, so the values below are in place before the first frame draws the
    // bars.
    Kiv_PlayerSelection* s = Build();
    s->Players[0].Speed = 0;
    s->Players[0].Handling = 100;
    s->Players[0].Acceleration = 75;
    Frame();
    EXPECT_FLOAT_EQ(Bar("Speed_Bar"), 0.0f);
    EXPECT_FLOAT_EQ(Bar("Handling_Bar"), 1.0f);
    // 75 / 100 = 0.75. The 0 and 100 above cover both ends of the bar.
    EXPECT_FLOAT_EQ(Bar("Acceleration_Bar"), 0.75f);
    // Power is not set in this test. Half a bar comes from the 50 the robot is built with.
    EXPECT_FLOAT_EQ(Bar("Power_Bar"), 0.5f);
}

TEST_F(PlayerSelectionTest, PlayRecordsTheShownRobotAndLoadsTheGame) {
    struct Case {
        int nexts;
        int player;
    };
    // CurrentPlayer counts from 1 while the screen's index counts from 0: no step gives player 1,
    // two steps give index 2 and player 3.
    for (Case c : {Case{0, 1}, Case{2, 3}}) {
        NewProcess();
        // Scenes are registered on an engine, and the new process has a fresh one without the
        // constructor's registration.
        e->scenes().Register("GamePlay", [](engine::Engine& en) { en.CreateGameObject("GamePlayStub"); });
        SaveData d;
        d.players = kCatalogue;
        // Titan is locked in the catalogue, and a locked robot hides the play button that the
        // second case has to click.
        d.players->at(2).Locked = false;
        WriteFile(d);
        Enter("PlayerSelection");
        for (int i = 0; i < c.nexts; ++i) ASSERT_TRUE(Click("NextBtn"));
        ASSERT_TRUE(Click("PlayBtn"));
        EXPECT_EQ(game::GameManager::Instance().CurrentPlayer, c.player);
        EXPECT_EQ(game::GameManager::Instance().SessionStatus, 1);
        EXPECT_TRUE(Shown("LoadingScreen"));
        for (const char* robot : {"Vanguard", "Striker", "Titan"}) EXPECT_FALSE(Shown(robot)) << robot;
        // The screen waits half a second before it starts loading.
        const double pressed = e->time().time();
        while (e->time().time() - pressed < 0.5 - 1e-6) {
            EXPECT_FALSE(Screen()->backgroundLoad());
            Frame();
        }
        // The frame that completes the half second also starts the load, with no further frame
        // needed.
        ASSERT_TRUE(Screen()->backgroundLoad());
        Frame(3);
        EXPECT_EQ(e->scenes().activeSceneName(), "GamePlay");
    }
}

TEST_F(PlayerSelectionTest, PlayLeavesAFourthRobotShown) {
    Kiv_PlayerSelection* s = Build();
    engine::GameObject* fourth = e->CreateGameObject("Fourth");
    game::PlayerAttributes p;
    p.Name = "Fourth";
    p.PlayerObject = fourth;
    // Added before the first frame, so the screen starts with four robots and Next can reach index
    // 3.
    s->Players.push_back(p);
    Frame();
    for (int i = 0; i < 3; ++i) s->Next();
    ASSERT_TRUE(Shown("Fourth"));
    // Play hides the first three robots only, as this test pins down, while the player number
    // still follows the index: 3 + 1 = 4.
    s->PlayLevel();
    EXPECT_TRUE(Shown("Fourth"));
    EXPECT_EQ(game::GameManager::Instance().CurrentPlayer, 4);
}

TEST_F(PlayerSelectionTest, AndroidBackKeyShowsTheQuitDialogWithoutAnAdAndBackLeavesWithOne) {
    e->application().set_platform(engine::RuntimePlatform::Android);
    Enter("PlayerSelection");
    EXPECT_FALSE(Shown("ExitDialogue"));
    Key("Escape", true);
    Frame(3);
    EXPECT_TRUE(Shown("ExitDialogue"));
    // Looks at slots 0 to 4, so the key must not have asked for an ad in any of them.
    for (int s = 0; s < 5; ++s) EXPECT_EQ(AdRequests(s), 0) << s;
    EXPECT_EQ(e->scenes().activeSceneName(), "PlayerSelection");
    Key("Escape", false);
    // Closes the dialog first, so the back button is clicked on the bare screen.
    ASSERT_TRUE(Click("ExitNoBtn"));
    ASSERT_TRUE(Click("BackBtn"));
    // Leaving through the button asks for exactly one ad, in slot 0, and the scene changes a frame
    // later.
    EXPECT_EQ(AdRequests(0), 1);
    Frame();
    EXPECT_EQ(e->scenes().activeSceneName(), "LevelSelection");
}

TEST_F(PlayerSelectionTest, InstanceIsNullWithoutTheScreen) {
    Enter("MainMenu");
    EXPECT_EQ(Kiv_PlayerSelection::Instance(), nullptr);
    // Send returns how many listeners the event reached, so 0 means the screen's subscription does
    // not exist outside its scene.
    EXPECT_EQ(e->events().Send(game::CoinBalanceChanged{0, true}), 0);  // nobody listens without the screen
    Enter("PlayerSelection");
    EXPECT_NE(Kiv_PlayerSelection::Instance(), nullptr);
}

TEST_F(PlayerSelectionTest, TheRobotsNameSitsBelowThePanelsAndTheStandTurnsFromFacingTheCamera) {
    WithCoins(0);
    Enter("PlayerSelection");
    // Canvases draw in this order: the name's canvas first, so the screen's panels cover it.
    std::vector<std::string> order;
    for (engine::Canvas* c : e->service<engine::UISystem>().canvases())
        if (c->gameObject()->name == "NameCanvas" || c->gameObject()->name == "PlayerSelectionCanvas")
            order.push_back(c->gameObject()->name);
    EXPECT_EQ(order, (std::vector<std::string>{"NameCanvas", "PlayerSelectionCanvas"}));

    engine::GameObject* camera = Obj("Main Camera");
    engine::GameObject* robot = Obj("Vanguard");
    // Cosine of the angle between the robot's forward direction and the direction to the camera: 1
    // is face to face. Both vectors lose their height, so a camera placed higher than the robot
    // does not lower the result.
    auto facing = [&] {
        glm::vec3 to = camera->transform()->position() - robot->transform()->position();
        to.y = 0;
        glm::vec3 forward = robot->transform()->forward();
        forward.y = 0;
        return glm::dot(glm::normalize(to), glm::normalize(forward));
    };
    auto* stand = Obj("DisplayStand")->GetComponent<game::ShowroomStand>();
    const float start = stand->heading();
    EXPECT_GT(facing(), 0.999f);
    Frame(60);  // one second more
    // The stand turns 12 degrees a second. Adding 360 before fmod handles the wrap: from 355 to 7
    // the plain difference is -348, and with 360 added it is 12.
    EXPECT_NEAR(std::fmod(stand->heading() - start + 360.0f, 360.0f), 12.0f, 0.01f);
    // After 12 degrees the cosine is about 0.978, just over this limit.
    EXPECT_GT(facing(), 0.97f);  // slowly: still much the same way after a second
}

TEST_F(PlayerSelectionTest, TheScreenTellsWhatUnlocksARobotAndWhetherAVideoIsReady) {
    auto& networks = game::ads::Networks(*e);
    plugins::SandboxSettings sandbox = networks.settings();
    // A full second of loading keeps the video unready while the first captions are read.
    sandbox.video.loadSeconds = 1.0;
    networks.Configure(sandbox);
    WithCoins(0);
    Enter("PlayerSelection");
    auto watchCaption = [&] {
        return Obj("WatchVideoBtn")->GetComponentInChildren<engine::Text>(true)->text;
    };
    EXPECT_EQ(watchCaption(), "No video ready");  // the screen got the network going; nothing in yet
    EXPECT_EQ(TextOf("VideosToUnlock"), "");      // the first robot is open
    ASSERT_TRUE(Click("NextBtn"));
    EXPECT_EQ(TextOf("VideosToUnlock"), "or watch 3 videos to unlock");
    ASSERT_TRUE(Click("NextBtn"));
    EXPECT_EQ(TextOf("VideosToUnlock"), "or watch 5 videos to unlock");
    // 70 frames are about 1.17 seconds, past the one second of loading.
    Frame(70);
    EXPECT_EQ(watchCaption(), "VIDEO: +1000");
    // The store's video item says how it is paid for (its face is filled when the store opens).
    ASSERT_TRUE(Click("StoreBtn"));
    Frame();
    EXPECT_EQ(Obj("StoreItem1")->transform()->Find("Price")->gameObject()->GetComponent<engine::Text>()->text,
              "FREE \u2014 watch a video");
}

TEST_F(PlayerSelectionTest, TheOfferCardComesTwoSecondsInAndIsMadeOnceASession) {
    WithCoins(0);
    Enter("PlayerSelection");
    // 110 frames are about 1.83 seconds, and the 12 that follow bring it to about 2.03, so the two
    // calls enclose the two-second mark.
    Frame(110);
    EXPECT_FALSE(Shown("OfferWall"));
    Frame(12);
    ASSERT_TRUE(Shown("OfferWall"));
    // Compared as a difference, so requests made earlier in slot 4 do not matter.
    const int before = AdRequests(4);
    ASSERT_TRUE(Click("OfferWatchBtn"));
    EXPECT_EQ(AdRequests(4), before + 1);
    EXPECT_FALSE(Shown("OfferWall"));
    Enter("PlayerSelection");
    // Three seconds, a good second longer than the card took the first time.
    Frame(180);
    EXPECT_FALSE(Shown("OfferWall"));
}

}  // namespace
