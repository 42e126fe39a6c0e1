// What the player sees of the sandbox ads, headless on the virtual clock: the covering panel with
// its countdown and controls, the input and sound it holds back while it is up, the banner strip,
// and closing or skipping through the panel's own controls.
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/session/SaveData.h"
#include "plugins/adnetworks/SandboxScreenView.h"

namespace adstest {
namespace {

struct ScreenViewTest : AdsTest {
    bool Shown(const std::string& name) {
        engine::GameObject* g = e->Find(name);
        return g && g->activeInHierarchy();
    }
    std::string TextOf(const std::string& name) {
        engine::GameObject* g = e->Find(name);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    bool Click(const std::string& name) { return e->service<engine::UISystem>().Click(name); }
    int Coins() { return game::SaveData::Instance->Coins; }
};

TEST_F(ScreenViewTest, ARewardedVideoCountsDownOffersSkipLateAndPaysOnlyWhenWatchedToTheEnd) {
    settings.sandbox.video.showSeconds = 5.0;
    settings.sandbox.video.skipAfterSeconds = 2.0;
    game::AdManager* m = Manager({Seq({AdNetwork::VIDEOADSREWARDEDVIDEO})});
    WarmVideo();
    const int before = Coins();

    m->ShowSequence(0);
    e->Step(1.0 / 60);
    ASSERT_TRUE(Shown("TestAdPanel"));
    EXPECT_EQ(TextOf("TestAdKind"), "Rewarded video");
    EXPECT_EQ(TextOf("TestAdUnit"), "rewardedVideo");
    // Seconds left, rounded up, as the video plays; the skip control only from 2 s on.
    struct Moment {
        double at;
        const char* countdown;
        bool skip;
    };
    double t = 1.0 / 60;
    for (Moment w : {Moment{0.5, "Reward in 5 s", false}, Moment{1.5, "Reward in 4 s", false},
                     Moment{2.1, "Reward in 3 s", true}}) {
        Run(w.at - t);
        t = w.at;
        EXPECT_EQ(TextOf("TestAdCountdown"), w.countdown) << w.at;
        EXPECT_EQ(Shown("SkipAdBtn"), w.skip) << w.at;
    }
    ASSERT_TRUE(Click("SkipAdBtn"));
    Run(0.1);
    EXPECT_FALSE(Shown("TestAdPanel"));
    EXPECT_TRUE(Logged("Ad skipped. Son, I am dissapointed in you"));
    EXPECT_EQ(Coins(), before);

    // The next video, left to play out, pays exactly once.
    Run(1.0);  // the placement fetches its next video
    m->ShowSequence(0);
    Run(5.2);
    EXPECT_FALSE(Shown("TestAdPanel"));
    EXPECT_EQ(Coins(), before + 1000);
    Run(3.0);
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_EQ(Count("Ad Finished. Rewarding player..."), 1);
}

TEST_F(ScreenViewTest, AnInterstitialHoldsInputAndSoundUntilItsCloseControlIsPressed) {
    settings.sandbox.placementInterstitial.showSeconds = 30.0;
    game::AdManager* m = Manager({Seq({AdNetwork::FACEBOOKINTERSTITIAL})});
    Run(3.0);  // first load 2 s after the start
    ASSERT_TRUE(Logged("Interstitial ad loaded."));
    engine::Input& input = e->service<engine::Input>();
    engine::Audio& audio = e->service<engine::Audio>();

    m->ShowSequence(0);
    input.QueueKey("Escape", true);
    input.QueueButton("FireBullets", true);
    e->Step(1.0 / 60);
    ASSERT_TRUE(Shown("TestAdPanel"));
    EXPECT_EQ(TextOf("TestAdKind"), "Interstitial");
    EXPECT_FALSE(Shown("SkipAdBtn"));  // a still ad has only its close control
    EXPECT_EQ(TextOf("TestAdCountdown"), "");
    // The game beneath hears nothing while the ad is up, and its sound is held.
    EXPECT_FALSE(input.GetKey("Escape"));
    EXPECT_FALSE(input.GetButton("FireBullets"));
    EXPECT_TRUE(audio.interrupted());
    EXPECT_FALSE(audio.paused());  // the game's own sound setting is untouched

    ASSERT_TRUE(Click("CloseAdBtn"));
    Run(0.1);
    EXPECT_FALSE(Shown("TestAdPanel"));
    EXPECT_TRUE(Logged("Interstitial ad did close."));
    EXPECT_FALSE(audio.interrupted());
    // A key still held from before the ad went reads as up until it is let go and pressed again.
    EXPECT_FALSE(input.GetKey("Escape"));
    input.QueueKey("Escape", false);
    e->Step(1.0 / 60);
    input.QueueKey("Escape", true);
    e->Step(1.0 / 60);
    EXPECT_TRUE(input.GetKey("Escape"));
}

TEST_F(ScreenViewTest, TheBannerStripFollowsShowAndHideAndATapReachesTheBanner) {
    settings.banner = true;
    settings.bannerSize = game::BannerSize::Banner;
    settings.bannerPosition = plugins::AdPosition::Bottom;
    game::AdManager* m = Manager({});
    EXPECT_FALSE(Shown("TestBanner"));  // still loading
    Run(1.0);
    ASSERT_TRUE(Shown("TestBanner"));
    EXPECT_EQ(TextOf("TestBannerText"), "test-banner");
    m->HideBanner();
    e->Step(1.0 / 60);
    EXPECT_FALSE(Shown("TestBanner"));
    m->ShowBanner();
    e->Step(1.0 / 60);
    ASSERT_TRUE(Shown("TestBanner"));
    ASSERT_TRUE(Click("TestBanner"));
    Run(0.1);
    EXPECT_TRUE(Logged("HandleAdOpened event received"));
    EXPECT_TRUE(Logged("HandleAdLeftApplication event received"));
}

TEST(BannerPlacement, SizesInDpAndPinnedPositions) {
    const glm::vec2 canvas{1920, 1080};
    struct Case {
        plugins::AdSize size;
        plugins::AdPosition position;
        glm::vec2 anchor, units;
    };
    for (const Case& c : {
             Case{plugins::AdSize::Banner(), plugins::AdPosition::Top, {0.5f, 1}, {640, 100}},
             Case{plugins::AdSize::SmartBanner(), plugins::AdPosition::Bottom, {0.5f, 0}, {1920, 100}},
             Case{plugins::AdSize::MediumRectangle(), plugins::AdPosition::Center, {0.5f, 0.5f}, {600, 500}},
             Case{plugins::AdSize::IABBanner(), plugins::AdPosition::BottomRight, {1, 0}, {936, 120}},
             Case{plugins::AdSize::Leaderboard(), plugins::AdPosition::TopLeft, {0, 1}, {1456, 180}},
         }) {
        const plugins::BannerPlacement p = plugins::PlaceBanner(c.size, c.position, canvas);
        EXPECT_EQ(p.anchor, c.anchor) << plugins::AdPositionName(c.position);
        EXPECT_EQ(p.size, c.units) << c.size.width;
    }
    // Wider than a 4:3 screen: cut to it.
    EXPECT_EQ(plugins::PlaceBanner(plugins::AdSize::Leaderboard(), plugins::AdPosition::Top, {1440, 1080}).size,
              glm::vec2(1440, 180));
}

}  // namespace
}  // namespace adstest
