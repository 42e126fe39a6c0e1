// The network adapters: the banner network's interstitial, the placement network's interstitial
// and rewarded video, the native ad panels.
#include "AdsFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/NativeAdScene.h"
#include "game/ads/NativeBannerAdScene.h"
#include "plugins/adnetworks/AdChoicesControl.h"

namespace adstest {
namespace {

using N = AdNetwork;
using Strings = std::vector<std::string>;

// With a fill rate of 0 each load fails after 0.1 s, so the retry limit can be counted in log
// lines. One request comes first and each of the first 20 failures adds another, which makes 21
// requests. The 21st failure adds none.
TEST_F(AdsTest, InterstitialFailuresAreRetriedTwentyTimesThenStopForTheRun) {
    settings.sandbox.interstitial.fillRate = 0;
    settings.sandbox.interstitial.loadSeconds = 0.1;
    game::AdManager* m = Manager({Seq({N::ADMOBINTERSTITIAL})});
    m->ShowSequence(0);  // the first request
    const std::string failed = "HandleInterstitialFailedToLoad event received with message: No fill";
    // Asked for anew at every call, because the number grows while the engine steps.
    auto requests = [&] { return Nets().sandboxDisplay().requests().size(); };
    // Steps frame by frame and leaves the loop on the frame of the 20th failure. A fixed run could
    // overshoot into the 21st failure 0.1 s later and spoil the counts below. The 120 frames cap
    // the wait at about 2 s.
    for (int i = 0; i < 120 && Count(failed) < 20; ++i) e->Step(1.0 / 60);
    ASSERT_EQ(Count(failed), 20);
    EXPECT_EQ(requests(), 21u) << "the 20th failure still asks again";
    EXPECT_EQ(Count("AdFailedToLoadEventArgs: No fill"), 20) << "each failure logs the event's own text too";

    Run(1.0);
    EXPECT_EQ(Count(failed), 21);
    EXPECT_EQ(requests(), 21u) << "the 21st failure stops the interstitial";
    Run(1.0);
    EXPECT_EQ(requests(), 21u);

    // The line may already be in the log from the first call, so the check compares with a count
    // taken just before.
    const int already = Count("Interstitial already showed");
    m->ShowSequence(0);
    EXPECT_EQ(Count("Interstitial already showed"), already + 1);
    EXPECT_TRUE(Shown().empty());
}

// Follows one interstitial from request to close and on to its replacement. It stays on the screen
// for 3 s, long enough for a third request to arrive while it is still open.
TEST_F(AdsTest, InterstitialShownTwiceBeforeItsCloseAndRequestedAgainAfterIt) {
    settings.sandbox.interstitial.showSeconds = 3.0;
    game::AdManager* m = Manager({Seq({N::ADMOBINTERSTITIAL}, N::VIDEOADS)});
    WarmVideo();
    m->ShowSequence(0);
    EXPECT_EQ(Shown(), Strings{"VIDEOADS"}) << "first attempt: requested a moment ago, not loaded";
    Run(0.6);
    EXPECT_TRUE(Logged("HandleInterstitialLoaded event received."));
    m->ShowSequence(0);
    EXPECT_EQ(Shown(), (Strings{"VIDEOADS", "ADMOBINTERSTITIAL"}));
    Run(0.1);
    EXPECT_TRUE(Logged("HandleInterstitialOpened event received"));
    Run(1.0);  // the video of the first request has fetched its next one by now
    // Only 1.1 s of the 3 s have passed since the interstitial was shown. The adapter has nothing
    // new to show, logs that it was already shown, and VIDEOADS steps in as the failover.
    m->ShowSequence(0);
    EXPECT_EQ(Count("Interstitial already showed"), 1);
    EXPECT_EQ(Shown(), (Strings{"VIDEOADS", "ADMOBINTERSTITIAL", "VIDEOADS"})) << "the failover took over";

    // The refused show must not have asked for a new ad. The next request belongs to the close,
    // which comes 3 s after the show; the 2 s below bring the time to 3.1 s.
    ASSERT_EQ(Nets().sandboxDisplay().requests().size(), 1u);
    Run(2.0);  // the interstitial closes after its 3 s on the screen
    const Strings lines = Lines();
    // Looks up the closing line to check order and adjacency: the closed line has to be the very
    // next entry. Both assertions keep the iterator from being dereferenced at the end of the
    // list.
    auto closing = std::find(lines.begin(), lines.end(), "HandleInterstitialClosing event received");
    ASSERT_NE(closing, lines.end());
    ASSERT_NE(closing + 1, lines.end());
    EXPECT_EQ(*(closing + 1), "HandleInterstitialClosed event received");
    EXPECT_EQ(Nets().sandboxDisplay().requests().size(), 2u) << "a fresh interstitial after the close";
    Run(0.6);
    m->ShowSequence(0);
    EXPECT_EQ(Shown().back(), "ADMOBINTERSTITIAL");
}

// Three requests are expected: one for the banner, one for the first interstitial and one for the
// interstitial that replaces it after the close.
TEST_F(AdsTest, EveryBannerNetworkRequestCarriesTheColourExtra) {
    settings.banner = true;
    game::AdManager* m = Manager({Seq({N::ADMOBINTERSTITIAL})});
    m->ShowSequence(0);
    Run(0.6);
    m->ShowSequence(0);
    Run(1.2);  // closed, requested again
    auto requests = Nets().sandboxDisplay().requests();
    ASSERT_EQ(requests.size(), 3u);
    for (auto& r : requests) {
        SCOPED_TRACE(r.format);
        // Compares the whole map, so an additional extra fails the test just as a missing colour
        // does.
        EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    }
}

// Two loads are at work here: the one that an early show request starts, and the timed one that
// runs whatever the first did. The early one cannot serve the request that caused it, so that
// request falls to VIDEOADS.
TEST_F(AdsTest, PlacementInterstitialBeforeItsFirstLoadStartsOneAndFailsOver) {
    game::AdManager* m = Manager({Seq({N::FACEBOOKINTERSTITIAL}, N::VIDEOADS)});
    WarmVideo();
    ASSERT_TRUE(Nets().sandboxPlacement().loads().empty()) << "the timed load comes 2 s after the start";
    m->ShowSequence(0);
    EXPECT_EQ(Nets().sandboxPlacement().loads(), Strings{"interstitial test-fb-interstitial"});
    EXPECT_EQ(Shown(), Strings{"VIDEOADS"});
    Run(0.6);
    EXPECT_TRUE(Logged("Interstitial ad loaded."));
    Run(1.5);  // the video ends and the timed load at 2 s runs as well
    EXPECT_EQ(Nets().sandboxPlacement().loads().size(), 2u);
    Run(0.6);
    m->ShowSequence(0);
    EXPECT_EQ(Shown().back(), "FACEBOOKINTERSTITIAL");
    Run(0.1);
    EXPECT_TRUE(Logged("Interstitial ad logged impression."));
    Run(1.0);
    EXPECT_TRUE(Logged("Interstitial ad did close."));
    EXPECT_FALSE(Logged("Interstitial activity destroyed without being closed first.")) << "a normal close";
    // Baseline taken 1.1 s after the show. The 4 s that follow reach 5.1 s, just past the reload
    // at 5 s, and exactly one more load may appear.
    const auto loads = Nets().sandboxPlacement().loads().size();
    Run(4.0);
    EXPECT_EQ(Nets().sandboxPlacement().loads().size(), loads + 1) << "loaded again 5 s after the show";
}

// Here the ad ends by losing its screen instead of by a close. The two endings log different
// lines, and the test demands the first set and rules out the second.
TEST_F(AdsTest, PlacementInterstitialWhoseScreenIsLostLogsTheResumeLines) {
    game::AdManager* m = Manager({Seq({N::FACEBOOKINTERSTITIAL})});
    // Long enough for the timed load at 2 s to finish, so the very first request can already be
    // served.
    Run(3.0);
    m->ShowSequence(0);
    ASSERT_EQ(Shown(), Strings{"FACEBOOKINTERSTITIAL"});
    ASSERT_TRUE(Nets().screen().LoseTopActivity());
    Run(0.1);
    EXPECT_TRUE(Logged("Interstitial activity destroyed without being closed first."));
    EXPECT_TRUE(Logged("Game should resume."));
    EXPECT_FALSE(Logged("Interstitial ad did close."));
}

// The switch and the explicit load are both required. Each half keeps VIDEOADS as failover, so a
// rewarded video that is not available shows up as a VIDEOADS entry.
TEST_F(AdsTest, PlacementRewardedVideoNeedsItsSwitchAndAnExplicitLoad) {
    {
        SCOPED_TRACE("switched off");
        settings.isRewardedUsed = false;
        game::AdManager* m = Manager({Seq({N::FACEBOOKREWARDEDVIDEO}, N::VIDEOADS)});
        WarmVideo();
        m->LoadFbRewardedVideo();
        Run(1.0);
        m->ShowSequence(0);
        EXPECT_EQ(Shown(), Strings{"VIDEOADS"});
        // rfind with position 0 tests only the start of the string, so npos means that this load
        // was not for a rewarded video. Loads of the interstitial may be in the list and do no
        // harm.
        for (auto& l : Nets().sandboxPlacement().loads()) EXPECT_EQ(l.rfind("rewardedVideo", 0), std::string::npos);
    }
    {
        SCOPED_TRACE("switched on");
        // The first half's engine has to go before the setting changes, so that the second manager
        // starts afresh with the switch on.
        e.reset();
        settings.isRewardedUsed = true;
        game::AdManager* m = Manager({Seq({N::FACEBOOKREWARDEDVIDEO}, N::VIDEOADS)});
        WarmVideo();
        m->ShowSequence(0);
        EXPECT_EQ(Shown(), Strings{"VIDEOADS"}) << "never loaded";
        m->LoadFbRewardedVideo();
        Run(1.1);
        EXPECT_TRUE(Logged("RewardedVideo ad loaded."));
        m->ShowSequence(0);
        EXPECT_EQ(Shown(), (Strings{"VIDEOADS", "FACEBOOKREWARDEDVIDEO"}));
        Run(1.1);
        EXPECT_TRUE(Logged("RewardedVideo ad logged impression."));
        EXPECT_TRUE(Logged("Rewarded video ad validated by server"));
        EXPECT_TRUE(Logged("Rewarded video ad did close."));
        EXPECT_FALSE(Logged("Rewarded video activity destroyed without being closed first."));
        EXPECT_EQ(Coins(), 0) << "this network's video pays nothing";
        // A load takes less than 0.6 s in these tests, so an automatic reload after the close
        // would be ready by now. The VIDEOADS entry below shows that there was none.
        Run(0.6);
        m->ShowSequence(0);
        EXPECT_EQ(Shown().back(), "VIDEOADS") << "unavailable again until the next explicit load";
    }
}

// Covers two ways in which a rewarded video ends without a validated reward: the server does not
// confirm it, or its screen disappears. No coins are paid after either.
TEST_F(AdsTest, PlacementRewardedVideoNotValidatedAndLostScreen) {
    settings.isRewardedUsed = true;
    settings.sandbox.rewardValidated = false;
    game::AdManager* m = Manager({Seq({N::FACEBOOKREWARDEDVIDEO})});
    m->LoadFbRewardedVideo();
    Run(0.6);
    m->ShowSequence(0);
    Run(1.1);
    EXPECT_TRUE(Logged("Rewarded video ad not validated, or no response from server"));

    // A shown video is used up, so the second case needs its own explicit load.
    m->LoadFbRewardedVideo();
    Run(0.6);
    m->ShowSequence(0);
    // Called with no step after the show, so the video has had no time to close by itself.
    ASSERT_TRUE(Nets().screen().LoseTopActivity());
    Run(0.1);
    EXPECT_TRUE(Logged("Rewarded video activity destroyed without being closed first."));
    EXPECT_TRUE(Logged("Game should resume. User should not get a reward."));
    EXPECT_EQ(Coins(), 0);
}

// Both formats fail, but only the interstitial has a message of its own; the rewarded video
// reports the sandbox's "No fill". No sequence is requested, so the interstitial's failure comes
// from its timed load.
TEST_F(AdsTest, PlacementLoadFailuresAreLoggedWithTheErrorText) {
    settings.isRewardedUsed = true;
    settings.sandbox.placementInterstitial.fillRate = 0;
    settings.sandbox.placementInterstitial.failMessage = "Server error";
    settings.sandbox.rewardedVideo.fillRate = 0;
    game::AdManager* m = Manager({Seq({N::FACEBOOKINTERSTITIAL})});
    m->LoadFbRewardedVideo();
    Run(3.0);
    EXPECT_TRUE(Logged("Interstitial ad failed to load with error: Server error"));
    EXPECT_TRUE(Logged("RewardedVideo ad failed to load with error: No fill"));
    // One explicit rewarded load plus one timed interstitial load. The failures happen well before
    // the 3 s are over, so a retry would have appeared as a third entry.
    EXPECT_EQ(Nets().sandboxPlacement().loads().size(), 2u) << "no retry from the failure itself";
}

// ------------------------------------------------------------------ native panels

struct NativePanel {
    // The pointers refer to objects that live in the engine. They are of no use after the engine
    // is reset, so each pass builds a new panel.
    engine::GameObject* root;
    engine::Text* advertiser;
    // This label and the body exist in both layouts but are wired to the full native ad only. The
    // banner layout keeps them so that the test can check that they stay empty.
    engine::Text* social;
    engine::Text* body;
    engine::Text* sponsored;
    engine::Button* button;
    engine::Text* buttonLabel;
    plugins::AdChoicesControl* choices;
};

// Builds the object tree by hand and wires it to one of the two scene components. Both layouts
// share the tree, so one test body can check them with the same struct.
NativePanel BuildPanel(engine::Engine& e, bool banner) {
    // Stays open until the last field is set. The loading test expects the load to have begun by
    // the time this function returns, so the wiring must be complete before the scope ends.
    engine::Engine::BuildScope scope(e);
    NativePanel p{};
    p.root = e.CreateGameObject(banner ? "NativeBannerPanel" : "NativePanel");
    auto text = [&](const char* name) { return e.CreateGameObject(name, p.root)->AddComponent<engine::Text>(); };
    p.advertiser = text("Advertiser");
    p.social = text("Social");
    p.body = text("Body");
    p.sponsored = text("Sponsored");
    engine::GameObject* cta = e.CreateGameObject("CallToAction", p.root);
    p.button = cta->AddComponent<engine::Button>();
    // The scene is given the button and not this label, yet the test expects the label to be
    // filled. Keep it as a child of the button.
    p.buttonLabel = e.CreateGameObject("Label", cta)->AddComponent<engine::Text>();
    p.choices = e.CreateGameObject("AdChoices", p.root)->AddComponent<plugins::AdChoicesControl>();
    engine::GameObject* icon = e.CreateGameObject("Icon", p.root);
    if (banner) {
        auto* c = p.root->AddComponent<game::NativeBannerAdScene>();
        c->advertiserName = p.advertiser;
        c->sponsored = p.sponsored;
        c->iconImage = icon;
        c->callToActionButton = p.button;
        c->adChoices = p.choices;
    } else {
        auto* c = p.root->AddComponent<game::NativeAdScene>();
        c->advertiserName = p.advertiser;
        c->socialContext = p.social;
        c->body = p.body;
        c->sponsored = p.sponsored;
        c->mediaView = e.CreateGameObject("Media", p.root);
        c->iconImage = icon;
        c->callToActionButton = p.button;
        c->adChoices = p.choices;
    }
    return p;
}

// Takes each kind through enabling, loading, a click, disabling, enabling again and destruction.
// The manager's only sequence is EMPTY: it must exist for the panel to load, but it has no ad of
// its own to show.
TEST_F(AdsTest, NativeAdPanelLoadsOnEnableFillsItsLabelsAndDisposesOnDisable) {
    for (bool banner : {false, true}) {
        SCOPED_TRACE(banner ? "native banner ad" : "native ad");
        e.reset();
        Manager({Seq({N::EMPTY})});
        const std::string kind = banner ? "Native banner ad" : "Native ad";
        NativePanel p = BuildPanel(*e, banner);
        EXPECT_TRUE(Logged(kind + " ready to load."));
        EXPECT_TRUE(Logged(kind + " loading..."));
        EXPECT_EQ(Nets().sandboxPlacement().loads(),
                  Strings{banner ? "nativeBanner test-fb-native-banner" : "native test-fb-native"});
        Run(0.6);
        EXPECT_TRUE(Logged(kind + " loaded."));
        EXPECT_TRUE(Logged(kind + " media downloaded"));
        EXPECT_TRUE(Logged(kind + " logged impression."));
        EXPECT_EQ(p.advertiser->text, plugins::SandboxPlacementAdNetwork::kAdvertiser);
        EXPECT_EQ(p.sponsored->text, plugins::SandboxPlacementAdNetwork::kSponsored);
        EXPECT_EQ(p.buttonLabel->text, plugins::SandboxPlacementAdNetwork::kCallToAction);
        EXPECT_EQ(p.body->text, banner ? "" : plugins::SandboxPlacementAdNetwork::kBody);
        EXPECT_EQ(p.social->text, banner ? "" : plugins::SandboxPlacementAdNetwork::kSocialContext);
        EXPECT_EQ(p.choices->linkURL, plugins::SandboxPlacementAdNetwork::kAdChoicesLink);

        ASSERT_TRUE(p.button->Press());
        Run(0.1);
        EXPECT_TRUE(Logged(kind + " clicked."));

        // No step runs between these calls and the Destroy, so the second load is cut off while
        // still pending. The network has counted 2 loads, but after another second only the first
        // has logged that it loaded.
        p.root->SetActive(false);
        p.root->SetActive(true);  // a fresh ad for every enabling
        EXPECT_EQ(Nets().sandboxPlacement().loads().size(), 2u);
        e->Destroy(p.root);
        Run(1.0);
        EXPECT_TRUE(Logged(banner ? "NativeBannerAdTest was destroyed!" : "NativeAdTest was destroyed!"));
        EXPECT_EQ(Count(kind + " loaded."), 1) << "the disposed ads call back no more";
    }
}

// Start brings up the engine without a manager. The panel then has to give up with a warning and
// make no load at all.
TEST_F(AdsTest, NativeAdPanelWithoutManagerLoadsNothing) {
    Start();
    BuildPanel(*e, false);
    Run(1.0);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning, "Native ad not loaded: no ad manager"));
    EXPECT_TRUE(Nets().sandboxPlacement().loads().empty());
}

}  // namespace
}  // namespace adstest
