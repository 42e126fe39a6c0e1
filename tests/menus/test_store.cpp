/*
 * Checks the coin arithmetic and the store panel as it appears during play: opening and closing,
 * item faces, and payment for watched videos. BuildGamePlay writes a progress file with 250 coins,
 * loads it and puts the store into a small scene, and the tests then click its buttons. Videos
 * come from a sandboxed network whose timing and result each test sets, or the result is handed
 * straight to the store's handler. Payments are checked in memory, in the file and in the texts.
 */
#include <climits>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/core/Transform.h"
#include "game/ads/AdsConfig.h"
#include "game/session/CoinMath.h"
#include "game/menus/Kiv_StoreManager.h"
#include "game/menus/StoreGamePlay.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/StorePanel.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace {

using game::Kiv_StoreManager;
using game::SaveData;
using game::StoreGamePlay;
using menutest::MenuTest;

TEST(CoinMath, SaturatesAtTheThirtyTwoBitLimits) {
    struct Case {
        int value;
        std::int64_t amount;
        int expected;
    };
    // The second row passes the top by one: INT_MAX - 999 + 1000 is INT_MAX + 1 and stays at
    // INT_MAX. Amounts such as -9000000000 do not fit into 32 bits, so they must not be narrowed
    // before the sum is limited.
    const Case cases[] = {{250, 1000, 1250},
                          {INT_MAX - 999, 1000, INT_MAX},
                          {INT_MAX, 1000, INT_MAX},
                          {0, -500, -500},
                          {INT_MIN + 10, -11, INT_MIN},
                          {5, -INT64_C(9000000000), INT_MIN},
                          {INT_MAX, INT64_MIN / 2, INT_MIN}};
    for (const Case& c : cases)
        EXPECT_EQ(game::SaturatingAdd(c.value, c.amount), c.expected) << c.value << "+" << c.amount;
    EXPECT_EQ(game::SaturatingSub(INT_MIN, 1), INT_MIN);
    // Subtracting a negative amount adds: 100 + 5000000000 is far above INT_MAX, so the result
    // stops there.
    EXPECT_EQ(game::SaturatingSub(100, -INT64_C(5000000000)), INT_MAX);
}

// A gameplay-like scene: a HUD canvas with the store put into it, and a stand-in controller that
// freezes the game as the real one does when the store opens.
struct StoreTest : MenuTest {
    struct Controller : engine::Behaviour {
        ENGINE_OPERATIONS(Controller, StorePlay)
    public:
        void StorePlay() {
            engine().time().set_timeScale(0);
            engine().service<engine::Audio>().set_paused(true);
        }
    };
    // Filled by BuildGamePlay. Manager() and the direct uses of display need that call first.
    game::GamePlayStore store;

    // The order matters: the file is written before the session is initialized, so the session
    // starts with these 250 coins and this sound setting, and the scene is built on top of that.
    void BuildGamePlay(bool soundOn = true) {
        SaveData d;
        d.Coins = 250;
        d.Sound = soundOn;
        WriteFile(d);
        game::session::EnsureInitialized(*e);
        engine::Engine::BuildScope build(*e);
        engine::GameObject* hud = game::widgets::MakeCanvas(*e, "HUD");
        auto* c = e->CreateGameObject("GameController")->AddComponent<Controller>();
        store = game::AddGamePlayStore(*e, hud, c);
    }
    Kiv_StoreManager* Manager() { return store.panel->GetComponent<Kiv_StoreManager>(); }
    plugins::AdNetworks& Networks() { return game::ads::Networks(*e); }
    // Sets how the sandbox's videos end. They load in 0.1 seconds and run for one. With repeat the
    // network reports the same result again, as a test of paying twice.
    void VideoEndsAs(plugins::ShowResult result, bool repeat = false) {
        plugins::SandboxSettings s = Networks().settings();
        s.video.loadSeconds = 0.1;
        s.video.showSeconds = 1.0;
        s.video.result = result;
        s.video.repeatResult = repeat;
        Networks().Configure(s);
    }
    // Watches a video from the store's button and runs until it has ended.
    void WatchVideo() {
        ASSERT_TRUE(Click("StoreVideoBtn"));
        // Two seconds, twice the length of the video. The open store has set the time scale to 0,
        // and the video ends all the same.
        Frame(120);
    }
};

TEST_F(StoreTest, CoinsCheckComparesWithTheBalance) {
    BuildGamePlay();
    Frame();
    // The comparison includes equality: 250 coins cover a price of 250 but not 251.
    EXPECT_TRUE(Manager()->CoinsCheck(250));
    EXPECT_FALSE(Manager()->CoinsCheck(251));
    EXPECT_TRUE(Manager()->CoinsCheck(0));
    // Asking is free: the check must not take the price from the balance.
    EXPECT_EQ(SaveData::Instance->Coins, 250);
}

TEST_F(StoreTest, OpeningFreezesTheGameAndClosingResumesItEvenWithSoundOff) {
    // With sound off, closing still has to lift the audio pause. The pause belongs to the frozen
    // game and not to the player's sound setting.
    BuildGamePlay(false);
    Frame();
    ASSERT_FALSE(Shown("StorePanel"));
    ASSERT_TRUE(Click("StoreBtn"));
    EXPECT_TRUE(Shown("StorePanel"));
    EXPECT_DOUBLE_EQ(e->time().timeScale(), 0.0);
    EXPECT_TRUE(AudioPaused());
    Frame();
    ASSERT_TRUE(Click("StoreCloseBtn"));
    EXPECT_FALSE(Shown("StorePanel"));
    EXPECT_DOUBLE_EQ(e->time().timeScale(), 1.0);
    EXPECT_FALSE(AudioPaused());
}

TEST_F(StoreTest, ItemFacesComeFromTheirRecordsWhenThePanelFirstStarts) {
    BuildGamePlay();
    Frame();
    EXPECT_EQ(TextOf("TotalCoins"), "250");
    ASSERT_TRUE(Click("StoreBtn"));
    // The faces are filled when the panel starts, which takes a frame after it first becomes
    // visible.
    Frame();
    auto face = [&](int item, const char* child) {
        return Obj("StoreItem" + std::to_string(item))->transform()->Find(child)->gameObject();
    };
    EXPECT_EQ(face(1, "Name")->GetComponent<engine::Text>()->text, "Health Refill");
    EXPECT_EQ(face(1, "Price")->GetComponent<engine::Text>()->text, "1000");
    // The video item costs no coins: its face says how it is paid for.
    EXPECT_EQ(face(2, "Price")->GetComponent<engine::Text>()->text, "FREE \u2014 watch a video");
    ASSERT_TRUE(face(1, "Icon")->GetComponent<engine::Image>()->sprite);
    EXPECT_EQ(face(1, "Icon")->GetComponent<engine::Image>()->sprite->name, "Health");
    EXPECT_EQ(TextOf("StoreCoinsText"), "250");
}

TEST_F(StoreTest, AnItemButtonMissingAFaceGetsTheOthersAndAWarning) {
    engine::Engine::BuildScope build(*e);
    auto* manager = e->CreateGameObject("Store")->AddComponent<Kiv_StoreManager>();
    engine::GameObject* button = e->CreateGameObject("Item", manager->gameObject());
    auto* b = button->AddComponent<engine::Button>();
    auto* price = e->CreateGameObject("Price", button)->AddComponent<engine::Text>();
    e->CreateGameObject("Icon", button);  // no image on it
    game::VirtualItem item;
    item.Name = "Shield";
    item.Price = 0;
    item.ItemButton = b;
    // The second item has a null button. It has to be reported and passed over without stopping
    // the first.
    manager->VirtualItems = {item, game::VirtualItem{"Orphan", "orphan", 5, 1, std::nullopt, nullptr, ""}};
    manager->InitializeStore();
    // A price of 0 alone is written as a number. The text about watching a video belongs to items
    // paid for that way.
    EXPECT_EQ(price->text, "0");
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning, "no \"Name\" text"));
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning, "no \"Icon\" image"));
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning, "(Orphan) has no button"));
}

TEST_F(StoreTest, AFinishedVideoPaysAThousandCoinsOnce) {
    // The repeated report is the point of this test: 250 + 1000 = 1250 is right, and 2250 would
    // mean the same video was paid twice.
    VideoEndsAs(plugins::ShowResult::Finished, /*repeat=*/true);
    BuildGamePlay();
    Frame(30);
    ASSERT_TRUE(Click("StoreBtn"));
    WatchVideo();
    EXPECT_EQ(SaveData::Instance->Coins, 1250);
    EXPECT_EQ(File().Coins, 1250);
    EXPECT_EQ(TextOf("TotalCoins"), "1250");
    EXPECT_EQ(TextOf("StoreCoinsText"), "1250");
}

TEST_F(StoreTest, TheStoreBalanceFollowsWithinAFrame) {
    BuildGamePlay();
    Frame();
    ASSERT_TRUE(Click("StoreBtn"));
    Frame();
    // Changed behind the store's back with no event sent, so the text can only be right if the
    // open store looks at the balance itself.
    SaveData::Instance->Coins = 777;
    Frame();
    EXPECT_EQ(TextOf("StoreCoinsText"), "777");
}

TEST_F(StoreTest, SkippedFailedAndUnreadyVideosPayNothing) {
    VideoEndsAs(plugins::ShowResult::Skipped);
    BuildGamePlay();
    Frame();  // not fetched yet
    ASSERT_TRUE(Click("StoreBtn"));
    ASSERT_TRUE(Click("StoreVideoBtn"));
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Not Ready"));
    // Gives the video time to load, so the next click plays it and ends in Skipped instead of Not
    // Ready.
    Frame(30);
    WatchVideo();
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Skipped"));
    EXPECT_EQ(SaveData::Instance->Coins, 250);
    EXPECT_EQ(File().Coins, 250);

    store.display->HandleShowResult(plugins::ShowResult::Failed);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Failed"));
    // A value that matches none of the results used here has to land in the fallback branch, which
    // logs and pays nothing.
    store.display->HandleShowResult(static_cast<plugins::ShowResult>(42));
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Info, "Default"));
    EXPECT_EQ(File().Coins, 250);
}

TEST_F(StoreTest, APaidVideoStopsAtTheTopOfTheBalance) {
    BuildGamePlay();
    Frame();
    // Ten below the top, so adding 1000 without a limit would overflow. The payment is cut to the
    // 10 coins that still fit.
    SaveData::Instance->Coins = INT_MAX - 10;
    store.display->HandleShowResult(plugins::ShowResult::Finished);
    EXPECT_EQ(File().Coins, INT_MAX);
}

}  // namespace
