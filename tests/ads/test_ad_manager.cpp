// Sequences, rotation, failover, the instance, the banner and the reward.
#include <climits>
#include <thread>

#include "AdsFixture.h"
#include "engine/core/SceneManager.h"

namespace adstest {
namespace {

using N = AdNetwork;
using Strings = std::vector<std::string>;

// Five requests give four ads, and neither a position nor a name is logged for the skipped one.
// The position logged is that of the entry to come next, not of the one shown: after entry 0 of
// two it is (0 + 1) % 2 = 1, after entry 1 it is 0.
TEST_F(AdsTest, SkipFirstThenRotationOfTwo) {
    game::AdManager* m = Manager({Seq({N::VIDEOADS, N::VIDEOADSREWARDEDVIDEO}, N::EMPTY, /*skipFirst=*/true)});
    WarmVideo();
    for (int i = 0; i < 5; ++i) {
        m->ShowSequence(0);
        if (i == 0) {
            EXPECT_TRUE(Shown().empty()) << "the first request of the run shows nothing";
        }
        // 1 s on screen and 0.5 s for the next load make 1.5 s; the rest is margin. With a shorter
        // wait the placement would not be ready when its turn comes round again.
        Run(1.6);  // the shown video ends and its placement fetches the next one
    }
    EXPECT_EQ(Shown(), (Strings{"VIDEOADS", "VIDEOADSREWARDEDVIDEO", "VIDEOADS", "VIDEOADSREWARDEDVIDEO"}));
    EXPECT_EQ(Positions(), (Strings{"1", "0", "1", "0"}));
    EXPECT_EQ(Names(), (Strings{"VIDEOADS", "VIDEOADSREWARDEDVIDEO", "VIDEOADS", "VIDEOADSREWARDEDVIDEO"}));
}

TEST_F(AdsTest, RotationOfThreeWrapsRound) {
    game::AdManager* m = Manager({Seq({N::VIDEOADS, N::FACEBOOKINTERSTITIAL, N::VIDEOADSREWARDEDVIDEO})});
    WarmVideo();
    Run(3.0);  // the placement network's interstitial has loaded (2 s after the start, then 0.5 s)
    for (int i = 0; i < 4; ++i) {
        m->ShowSequence(0);
        Run(1.6);
    }
    EXPECT_EQ(Shown(), (Strings{"VIDEOADS", "FACEBOOKINTERSTITIAL", "VIDEOADSREWARDEDVIDEO", "VIDEOADS"}));
    // The entries shown are 0, 1, 2 and 0 again, each logged as its successor modulo 3.
    EXPECT_EQ(Positions(), (Strings{"1", "2", "0", "1"}));
}

// The rotation advances even when its entry fails and the failover takes its place, so a network
// that has no ad cannot hold up the entries behind it.
TEST_F(AdsTest, FailoverShowsInsteadAndRotationMovesPastTheFailedEntry) {
    game::AdManager* m = Manager({Seq({N::ADMOBINTERSTITIAL, N::VIDEOADSREWARDEDVIDEO}, N::VIDEOADS)});
    WarmVideo();
    m->ShowSequence(0);  // the banner network's interstitial is requested only now: not ready
    EXPECT_TRUE(Logged("Interstitial is not ready yet."));
    EXPECT_EQ(Shown(), Strings{"VIDEOADS"});
    Run(1.6);
    // The interstitial requested by the first call has had 1.6 s for its 0.5 s load. A rotation
    // still standing at entry 0 would therefore find it ready, so the rewarded video here shows
    // that the position really moved.
    m->ShowSequence(0);
    EXPECT_EQ(Shown(), (Strings{"VIDEOADS", "VIDEOADSREWARDEDVIDEO"}));
}

// One log line and one network request show that the same network is not asked a second time as
// its own failover.
TEST_F(AdsTest, FailoverEqualToTheFailedEntryIsTriedOnce) {
    game::AdManager* m = Manager({Seq({N::ADMOBINTERSTITIAL}, N::ADMOBINTERSTITIAL)});
    m->ShowSequence(0);
    EXPECT_EQ(Count("Interstitial is not ready yet."), 1);
    EXPECT_EQ(Nets().sandboxDisplay().requests().size(), 1u);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(AdsTest, EmptyFailoverShowsNothing) {
    game::AdManager* m = Manager({Seq({N::ADMOBINTERSTITIAL}, N::EMPTY)});
    WarmVideo();
    m->ShowSequence(0);
    // Long enough for the interstitial requested by the call to load, so this also checks that an
    // ad arriving late does not put itself on the screen.
    Run(1.0);
    EXPECT_TRUE(Shown().empty());
    // A rotation of one wraps onto itself: (0 + 1) % 1 = 0. The position is logged although
    // nothing was shown.
    EXPECT_EQ(Positions(), Strings{"0"});
}

// Both video placements are warmed up first, so the empty screen after the first call comes from
// the entry counting as shown and not from a failover that had nothing to offer.
TEST_F(AdsTest, ChartboostEntryCountsAsShownWithoutFailoverAndMovesOn) {
    game::AdManager* m = Manager({Seq({N::CHARTBOOST, N::VIDEOADS}, N::VIDEOADSREWARDEDVIDEO)});
    WarmVideo();
    m->ShowSequence(0);
    Run(0.1);
    EXPECT_TRUE(Shown().empty()) << "no failover after an entry without adapter";
    m->ShowSequence(0);
    EXPECT_EQ(Shown(), Strings{"VIDEOADS"});
    EXPECT_EQ(Names(), (Strings{"CHARTBOOST", "VIDEOADS"}));
}

TEST_F(AdsTest, OutOfRangeIdsChangeNothing) {
    // Two entries per sequence let the count tell a used sequence from an untouched one: after one
    // call it is 1, where a single entry would have wrapped back to 0.
    std::vector<game::AdSequence> five(5, Seq({N::CHARTBOOST, N::EMPTY}));
    game::AdManager* m = Manager(five);
    m->ShowSequence(2);
    ASSERT_EQ(m->currentSequence(), 2);
    // Taken after the one valid call, so that only lines caused by the bad ids would make a
    // difference. Valid ids are 0 to 4, which makes 5 the first one past the end.
    const auto before = Lines().size();
    for (int id : {5, -1, 1000, INT_MIN}) m->ShowSequence(id);
    EXPECT_EQ(m->currentSequence(), 2);
    EXPECT_EQ(Lines().size(), before) << "nothing logged either";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(m->adSequences[static_cast<size_t>(i)].Count(), i == 2 ? 1 : 0);
}

// With no entries there is no next position to work out, so the call must stop before it touches
// the rotation or the skip-first flag. The flag is then still there for a later request.
TEST_F(AdsTest, EmptyRotationShowsNothingAndKeepsItsState) {
    game::AdManager* m = Manager({Seq({}, N::VIDEOADS, /*skipFirst=*/true)});
    m->ShowSequence(0);
    EXPECT_EQ(m->currentSequence(), 0);
    EXPECT_TRUE(m->adSequences[0].IsFirst()) << "the skip-first flag is not used up";
    EXPECT_TRUE(Positions().empty());
}

// Uses Start and not Manager, because the scenes themselves must create the manager and have to be
// registered on the engine before they load.
TEST_F(AdsTest, StateOfSequencesLastsAcrossSceneLoadsAndACopyRemovesItself) {
    Start();
    // The first scene places the manager; so does a later one, by mistake.
    e->scenes().Register("SplashScreen", [](engine::Engine& en) { game::ads::CreateAdManager(en); });
    e->scenes().Register("MainMenu", [](engine::Engine& en) {
        game::ads::CreateAdManager(en);
        en.CreateGameObject("SecondScene");
    });
    settings.sequences = {Seq({N::CHARTBOOST, N::EMPTY, N::CHARTBOOST})};
    e->service<game::ads::AdsConfig>().Use(settings);
    e->scenes().LoadScene("SplashScreen");
    e->Step(1.0 / 60);
    game::AdManager* first = game::AdManager::Instance();
    ASSERT_NE(first, nullptr);
    first->ShowSequence(0);
    EXPECT_EQ(first->adSequences[0].Count(), 1);

    e->scenes().LoadScene("MainMenu");
    e->StepFrames(3);
    // The scene creates this object after its own manager, so finding it proves that the second
    // manager was made too, and that the single one counted below is what remained of two.
    ASSERT_NE(e->Find("SecondScene"), nullptr);
    EXPECT_EQ(e->FindObjectsOfType<game::AdManager>().size(), 1u);
    EXPECT_EQ(game::AdManager::Instance(), first);
    EXPECT_TRUE(first->gameObject()->persistent());
    first->ShowSequence(0);
    // A manager that had started afresh would count 1 again. The rotation has three entries so
    // that 2 is reached before it wraps.
    EXPECT_EQ(first->adSequences[0].Count(), 2) << "the rotation went on where it was";
    EXPECT_EQ(Positions(), (Strings{"1", "2"}));
}

// The search after the first access confirms that asking for the instance left no manager behind
// in the scene.
TEST_F(AdsTest, InstanceFindsAPlacedManagerAndNeverCreatesOne) {
    Start();
    EXPECT_EQ(game::AdManager::Instance(), nullptr);
    EXPECT_EQ(e->FindObjectOfType<game::AdManager>(), nullptr);
    game::AdManager* m = Manager({Seq({N::EMPTY})});
    // Read once the manager is up, so that initialisation lines logged during its creation are
    // left out and the single access below accounts for exactly one more.
    const int before = Count("initialize called...");
    EXPECT_EQ(game::AdManager::Instance(), m);
    EXPECT_EQ(Count("initialize called..."), before + 1) << "every access logs the initialisation";
    EXPECT_TRUE(m->isInitialized());
}

// Sequence 0 is current before anything has been requested. The argument is the network that
// failed; the current sequence's failover is shown unless it is EMPTY or that same network.
TEST_F(AdsTest, DefaultFailoverIsThatOfTheSequenceLastAskedFor) {
    game::AdManager* m = Manager({Seq({N::CHARTBOOST}, N::EMPTY), Seq({N::CHARTBOOST}, N::VIDEOADS)});
    WarmVideo();
    m->ShowDefaultFailover(N::VIDEOADS);
    EXPECT_TRUE(Shown().empty()) << "sequence 0 is current: its failover is EMPTY";
    // The CHARTBOOST entry makes sequence 1 current without showing an ad or calling on its
    // failover, which leaves the screen empty for the checks that follow.
    ASSERT_TRUE(e->InvokeOperation("AdManager", "ShowSequence", 1)) << "scripts reach it by name";
    EXPECT_EQ(m->currentSequence(), 1);
    m->ShowDefaultFailover(N::VIDEOADS);
    EXPECT_TRUE(Shown().empty()) << "not when it is the network that failed";
    m->ShowDefaultFailover(N::ADMOBINTERSTITIAL);
    EXPECT_EQ(Shown(), Strings{"VIDEOADS"});
}

// ------------------------------------------------------------------ banner

TEST_F(AdsTest, BannerIsRequestedOnceAtInitialisationAndShownOrHidden) {
    // The settings must be complete before Manager is called: it hands them to the ads
    // configuration and then creates the manager, which requests the banner straight away.
    settings.banner = true;
    settings.bannerSize = game::BannerSize::Leaderboard;
    settings.bannerPosition = plugins::AdPosition::Bottom;
    game::AdManager* m = Manager({Seq({N::EMPTY})});
    auto requests = Nets().sandboxDisplay().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].format, "banner");
    EXPECT_EQ(requests[0].adUnitId, "test-banner");
    Run(0.6);
    EXPECT_TRUE(Logged("HandleAdLoaded event received."));
    auto banner = Nets().screen().banner();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->size, plugins::AdSize::Leaderboard());
    EXPECT_EQ(banner->position, plugins::AdPosition::Bottom);
    EXPECT_TRUE(banner->visible);

    m->HideBanner();
    EXPECT_FALSE(Nets().screen().banner()->visible);
    m->ShowBanner();
    EXPECT_TRUE(Nets().screen().banner()->visible);
    m->initializeAdmobBanner();
    EXPECT_EQ(Nets().sandboxDisplay().requests().size(), 1u) << "one banner per run";

    ASSERT_TRUE(Nets().sandboxDisplay().TapBanner());
    Run(1.1);
    // Kept in a local because Lines() builds a new vector at each call; the iterators below have
    // to come from one and the same vector.
    const Strings lines = Lines();
    auto closing = std::find(lines.begin(), lines.end(), "HandleAdClosing event received");
    ASSERT_NE(closing, lines.end());
    // Guards the dereference that follows, in case the closing line is the last one logged.
    ASSERT_NE(closing + 1, lines.end());
    EXPECT_EQ(*(closing + 1), "HandleAdClosed event received");
    EXPECT_TRUE(Logged("HandleAdOpened event received"));
    EXPECT_TRUE(Logged("HandleAdLeftApplication event received"));
}

TEST_F(AdsTest, ShowBannerNeverCreatesOne) {
    {
        SCOPED_TRACE("banner switched off");
        settings.banner = false;
        game::AdManager* m = Manager({Seq({N::EMPTY})});
        m->ShowBanner();
        m->HideBanner();
        EXPECT_TRUE(Nets().sandboxDisplay().requests().empty());
        EXPECT_FALSE(Nets().screen().banner());
    }
    {
        SCOPED_TRACE("banner on, but a size the network has no banner for");
        // Manager starts an engine only when there is none, so dropping this one gives the second
        // case a new process without the first case's manager and requests.
        e.reset();
        settings.banner = true;
        settings.bannerSize = static_cast<game::BannerSize>(9);
        game::AdManager* m = Manager({Seq({N::EMPTY})});
        m->ShowBanner();
        EXPECT_TRUE(Nets().sandboxDisplay().requests().empty());
        EXPECT_FALSE(m->admob().bannerView);
    }
}

TEST_F(AdsTest, FailedBannerLogsTheNetworkMessageAndIsNotRequestedAgain) {
    settings.banner = true;
    settings.sandbox.banner.fillRate = 0;
    settings.sandbox.banner.failMessage = "Network error";
    Manager({Seq({N::EMPTY})});
    // Six times the load time, which leaves room for a repeated request to show up in the count
    // below.
    Run(3.0);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning,
                                  "HandleFailedToReceiveAd event received with message: Network error"));
    EXPECT_EQ(Nets().sandboxDisplay().requests().size(), 1u);
}

// ------------------------------------------------------------------ the reward

struct RewardCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits only.
    const char* name;
    plugins::ShowResult result;
    // Makes the sandbox report the result of one video twice.
    bool repeat;
    // The balance expected at the end, starting from 0. It also decides whether a balance event is
    // expected.
    int coins;
    // The log line for the result, expected once even when the result is reported twice.
    const char* line;
};

// AdsTest is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RewardTest : public AdsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, PaysOncePerFinishedVideo) {
    const RewardCase& c = GetParam();
    settings.sandbox.video.result = c.result;
    settings.sandbox.video.repeatResult = c.repeat;
    game::AdManager* m = Manager({Seq({N::VIDEOADSREWARDEDVIDEO})});
    auto* listener = e->CreateGameObject("CoinText")->AddComponent<CoinListener>();
    WarmVideo();
    const double timeScale = e->time().timeScale();
    m->ShowSequence(0);
    ASSERT_EQ(Shown(), Strings{"VIDEOADSREWARDEDVIDEO"});
    // Halfway through the 1 s video. The next second carries the clock to 1.5 s, past its end and
    // the delivery of the result.
    Run(0.5);
    EXPECT_EQ(e->time().timeScale(), timeScale) << "the game's time goes on while the ad is up";
    EXPECT_EQ(Coins(), 0) << "nothing before the video ends";
    Run(1.0);
    EXPECT_EQ(Coins(), c.coins);
    // Read back from the progress file into a fresh SaveData, so this checks that the reward was
    // written out and not just added in memory.
    EXPECT_EQ(SavedCoins(), c.coins);
    EXPECT_EQ(Count(c.line), 1);
    EXPECT_EQ(listener->heard, c.coins > 0 ? 1 : 0);
    // The thread id is set only by the handler, so it means nothing when no event was heard.
    if (listener->heard) {
        EXPECT_EQ(listener->thread, std::this_thread::get_id()) << "handlers run on the main thread";
    }
    if (c.repeat) {
        EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning, "Ignored a repeated rewarded video result"));
    }
}

// A repeated report is tried both for a result that pays and for one that does not: it must be
// ignored with a warning either way, not only where coins are at stake.
INSTANTIATE_TEST_SUITE_P(Results, RewardTest,
                         ::testing::Values(RewardCase{"Finished", plugins::ShowResult::Finished, false, 1000,
                                                      "Ad Finished. Rewarding player..."},
                                           RewardCase{"FinishedReportedTwice", plugins::ShowResult::Finished, true,
                                                      1000, "Ad Finished. Rewarding player..."},
                                           RewardCase{"Skipped", plugins::ShowResult::Skipped, false, 0,
                                                      "Ad skipped. Son, I am dissapointed in you"},
                                           RewardCase{"Failed", plugins::ShowResult::Failed, true, 0,
                                                      "I swear this has never happened to me before"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second video pays as well, so the guard against repeated results works per showing and does
// not block later rewards.
TEST_F(AdsTest, EachFinishedVideoPaysAndTheBalanceStopsAtTheTop) {
    game::AdManager* m = Manager({Seq({N::VIDEOADSREWARDEDVIDEO})});
    WarmVideo();
    m->ShowSequence(0);
    Run(1.6);
    m->ShowSequence(0);
    Run(1.6);
    EXPECT_EQ(Coins(), 2000);

    // Adding 1000 here would overflow an int, so the balance has to stop at INT_MAX. The value is
    // set in memory only; finding INT_MAX in the file shows that the capped balance was saved by
    // the reward.
    game::SaveData::Instance->Coins = INT_MAX - 10;
    m->ShowSequence(0);
    Run(1.6);
    EXPECT_EQ(Coins(), INT_MAX);
    EXPECT_EQ(SavedCoins(), INT_MAX);
}

TEST_F(AdsTest, PlayerClosingTheVideoEarlySkipsIt) {
    game::AdManager* m = Manager({Seq({N::VIDEOADSREWARDEDVIDEO})});
    WarmVideo();
    m->ShowSequence(0);
    ASSERT_TRUE(Nets().screen().CloseTop());
    // Runs past the video's normal 1 s end, so a finished result still arriving after the early
    // close would show up as coins or as a second line.
    Run(2.0);
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Count("Ad skipped. Son, I am dissapointed in you"), 1);
}

TEST_F(AdsTest, RewardedVideoIsNotReadyWithoutAnEarlierInitialisation) {
    game::AdManager* m = Manager({Seq({N::VIDEOADSREWARDEDVIDEO}, N::VIDEOADS)});
    m->ShowSequence(0);  // the failover initialises the network; nothing is ready yet
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Nets().video().IsInitialized());
    Run(0.6);
    m->ShowSequence(0);
    // Both placements are ready by now. The rotation's single entry comes up again and is tried
    // before the failover, so the rewarded video is the one shown.
    EXPECT_EQ(Shown(), Strings{"VIDEOADSREWARDEDVIDEO"});
}

}  // namespace
}  // namespace adstest
