// The sandbox networks on their own: the clock and delivery thread, seeded fills, show times,
// disposal, the video network's placements and the settings' JSON form.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "plugins/adnetworks/SandboxDisplayAdNetwork.h"
#include "plugins/adnetworks/SandboxPlacementAdNetwork.h"
#include "plugins/adnetworks/SandboxScreen.h"
#include "plugins/adnetworks/SandboxSettings.h"
#include "plugins/adnetworks/SandboxTimeline.h"
#include "plugins/adnetworks/SandboxVideoAdNetwork.h"

namespace {

using Strings = std::vector<std::string>;

// AdvanceTo() runs what is due by the given time in order of due time, and tasks due at the same
// moment keep the order they were scheduled in. While a task runs, the clock stands at that task's
// own due time: the zero-delay task queued from inside the 1 s task is due at 1 s, not at the 2 s
// target, so it lands before "b".
TEST(SandboxTimeline, DeliversDueWorkOnItsOwnThreadInOrderBeforeAdvanceReturns) {
    plugins::SandboxTimeline t;
    std::mutex m;
    Strings order;
    std::vector<std::thread::id> threads;
    auto note = [&](std::string what) {
        return [&, what] {
            std::lock_guard lock(m);
            order.push_back(what);
            threads.push_back(std::this_thread::get_id());
        };
    };
    t.After(2.0, note("b"));
    t.After(1.0, note("a1"));
    t.After(1.0, note("a2"));
    t.After(1.0, [&] { t.After(0, note("a3, scheduled at 1 s")); });
    t.After(3.0, note("c"));

    ASSERT_TRUE(t.AdvanceTo(0.999));
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(t.AdvanceTo(2.0));
    EXPECT_EQ(order, (Strings{"a1", "a2", "a3, scheduled at 1 s", "b"}));
    for (auto id : threads) {
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(id, t.deliveryThreadId());
    }
    EXPECT_EQ(t.pendingCount(), 1u);
    // After Stop() new work is dropped and queued work stays unrun: "c" was due at 3 s, yet
    // advancing to 10 s leaves just the four earlier entries. AdvanceTo() still returns true then.
    t.Stop();
    t.After(0, note("after stop"));
    EXPECT_TRUE(t.AdvanceTo(10));
    EXPECT_EQ(order.size(), 4u);
}

TEST(SandboxTimeline, ATaskThatThrowsIsReportedAndTheRestStillRun) {
    plugins::SandboxTimeline t;
    std::string reported;
    std::atomic<bool> ran{false};
    t.set_errorReporter([&](const std::string& s) { reported = s; });
    // An exception leaving the delivery thread's function would end the process through
    // std::terminate. It is caught around the single task instead, its what() text goes to the
    // reporter behind a fixed prefix, and the next task runs as usual.
    t.After(0, [] { throw std::runtime_error("boom"); });
    t.After(0, [&] { ran = true; });
    ASSERT_TRUE(t.AdvanceTo(0));
    EXPECT_TRUE(ran);
    EXPECT_EQ(reported, "Sandbox ad network task failed: boom");
}

struct SandboxFixture : ::testing::Test {
    std::shared_ptr<plugins::SandboxTimeline> timeline = std::make_shared<plugins::SandboxTimeline>();
    std::shared_ptr<plugins::SandboxScreen> screen = std::make_shared<plugins::SandboxScreen>();
    double now = 0;
    SandboxFixture() {
        // A weak pointer, so that the dispatcher given to the screen does not hold the timeline
        // alive; once the timeline is gone, endings are dropped.
        std::weak_ptr<plugins::SandboxTimeline> weak = timeline;
        screen->set_dispatcher([weak](plugins::SandboxScreen::Ender end, plugins::SandboxEnding how) {
            // Ends a show as a zero-delay task, so the callback runs on the delivery thread at the
            // next advance and not inside the call that ended it.
            if (auto t = weak.lock()) t->After(0, [end, how] { end(how); });
        });
    }
    void Advance(double seconds) {
        // Walks the clock in 0.05 s steps, so Advance(0.1) makes two. Repeated addition can leave
        // `now` a hair short of `end`; the 1e-9 slack keeps that from adding a whole extra step,
        // which would upset the checks placed just before a deadline.
        for (double end = now + seconds; now < end - 1e-9;) {
            now += 0.05;
            ASSERT_TRUE(timeline->AdvanceTo(now));
        }
    }
};

// The outcomes of `loads` interstitial loads with this seed and fill rate, as a string of 1 and 0.
std::string Fills(std::shared_ptr<plugins::SandboxTimeline> timeline, std::shared_ptr<plugins::SandboxScreen> screen,
                  uint32_t seed, double rate, int loads) {
    plugins::SandboxDisplayAdNetwork net(timeline, screen);
    plugins::SandboxFormat f;
    f.loadSeconds = 0;
    f.fillRate = rate;
    net.Configure(f, f, seed);
    std::string out(static_cast<size_t>(loads), '?');
    std::vector<std::shared_ptr<plugins::DisplayInterstitial>> ads;
    std::mutex m;
    for (int i = 0; i < loads; ++i) {
        auto ad = net.CreateInterstitial("unit");
        // `i` is copied because the handler runs after the loop has moved on. `out` and `m` are
        // captured by reference and must outlive delivery, which is why the clock is advanced
        // before the function returns.
        ad->OnAdLoaded.Add([&, i](plugins::DisplayAd&, const plugins::AdEventArgs&) {
            std::lock_guard lock(m);
            out[static_cast<size_t>(i)] = '1';
        });
        ad->OnAdFailedToLoad.Add([&, i](plugins::DisplayAd&, const plugins::AdFailedToLoadEventArgs&) {
            std::lock_guard lock(m);
            out[static_cast<size_t>(i)] = '0';
        });
        ad->LoadAd(plugins::AdRequest());
        ads.push_back(ad);
    }
    // Moves on from the timeline's own time: successive calls share one timeline, so a fixed
    // target would already be reached by the second call.
    timeline->AdvanceTo(timeline->now() + 1);
    return out;
}

TEST_F(SandboxFixture, FillsAreSeededAndRepeatable) {
    const std::string a = Fills(timeline, screen, 11, 0.5, 40);
    EXPECT_EQ(a, Fills(timeline, screen, 11, 0.5, 40));
    EXPECT_NE(a, Fills(timeline, screen, 12, 0.5, 40));
    EXPECT_NE(a.find('0'), std::string::npos);
    EXPECT_NE(a.find('1'), std::string::npos);
    EXPECT_EQ(Fills(timeline, screen, 11, 1.0, 10), std::string(10, '1'));
    EXPECT_EQ(Fills(timeline, screen, 11, 0.0, 10), std::string(10, '0'));
}

// On the clock: the load starts at 0 and is due at 1.0, so it is absent at 0.95 and there at 1.05.
// The show starts at 1.05 and ends at 3.05, between the checks at 3.00 and 3.10.
TEST_F(SandboxFixture, InterstitialLoadsInItsTimeAndClosesAfterItsShowTime) {
    plugins::SandboxDisplayAdNetwork net(timeline, screen);
    plugins::SandboxFormat f;
    f.loadSeconds = 1.0;
    f.showSeconds = 2.0;
    net.Configure(f, f, 1);
    auto ad = net.CreateInterstitial("unit");
    std::atomic<int> opened{0}, closed{0};
    ad->OnAdOpening.Add([&](plugins::DisplayAd&, const plugins::AdEventArgs&) { ++opened; });
    ad->OnAdClosed.Add([&](plugins::DisplayAd&, const plugins::AdEventArgs&) { ++closed; });
    ad->Show();
    EXPECT_TRUE(screen->shown().empty()) << "nothing to show before a load";
    ad->LoadAd(plugins::AdRequest::Builder().AddExtra("k", "v").Build());
    Advance(0.95);
    EXPECT_FALSE(ad->IsLoaded());
    Advance(0.1);
    EXPECT_TRUE(ad->IsLoaded());
    ad->Show();
    ASSERT_EQ(screen->shown().size(), 1u);
    Advance(0.05);
    EXPECT_EQ(opened, 1);
    Advance(1.9);
    EXPECT_EQ(closed, 0);
    Advance(0.1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(screen->shown().empty());
    ad->Show();
    EXPECT_TRUE(screen->shown().empty()) << "an interstitial shows once";
    EXPECT_EQ(net.requests().at(0).extras.at("k"), "v");
}

TEST_F(SandboxFixture, DestroyedOrDisposedAdsCallBackNoMore) {
    plugins::SandboxDisplayAdNetwork display(timeline, screen);
    plugins::SandboxPlacementAdNetwork placement(timeline, screen);
    plugins::SandboxFormat f;
    display.Configure(f, f, 1);
    placement.Configure(plugins::SandboxSettings{});
    std::atomic<int> events{0};
    auto banner = display.CreateBanner("b", plugins::AdSize::Banner(), plugins::AdPosition::Top);
    banner->OnAdLoaded.Add([&](plugins::DisplayAd&, const plugins::AdEventArgs&) { ++events; });
    auto inter = placement.CreateInterstitial("p");
    inter->onLoaded.Add([&] { ++events; });
    banner->LoadAd(plugins::AdRequest());
    inter->LoadAd();
    // Both loads are already requested when the ads are torn down, so the test is that a pending
    // result is discarded, not that no load was started.
    banner->Destroy();
    inter->Dispose();
    Advance(2.0);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(inter->Show());
    EXPECT_FALSE(screen->banner()) << "a destroyed banner leaves the screen";
}

TEST_F(SandboxFixture, VideoPlacementsAreReadyAfterInitialisationAndRefillAfterAShow) {
    plugins::SandboxVideoAdNetwork video(timeline, screen);
    plugins::SandboxVideo v;
    v.loadSeconds = 1.0;
    v.showSeconds = 2.0;
    v.result = plugins::ShowResult::Skipped;
    video.Configure(v, 1);
    EXPECT_FALSE(video.IsReady());
    std::mutex m;
    std::vector<plugins::ShowResult> results;
    plugins::ShowOptions options;
    options.resultCallback = [&](plugins::ShowResult r) {
        std::lock_guard lock(m);
        results.push_back(r);
    };
    // Showing before Initialize() still answers through the callback, with Failed, so a caller
    // waiting for a result is not left hanging.
    video.Show("rewardedVideo", options);
    Advance(0.1);
    EXPECT_EQ(results, std::vector<plugins::ShowResult>{plugins::ShowResult::Failed}) << "not initialised";

    video.Initialize("game", true);
    EXPECT_TRUE(video.IsInitialized());
    EXPECT_EQ(video.gameId(), "game");
    // Initialised at 0.1 s, the 1 s load is done by 1.1 and checked at 1.15. The show runs from
    // there to 3.15, its result is read at 3.20, and the check at 4.20 gives the refill its 1 s
    // after the show's end.
    Advance(1.05);
    EXPECT_TRUE(video.IsReady());
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    EXPECT_FALSE(video.IsReady("noSuchPlacement"));
    video.Show("rewardedVideo", options);
    EXPECT_FALSE(video.IsReady("rewardedVideo"));
    EXPECT_TRUE(video.IsReady()) << "each placement has its own video";
    Advance(2.05);
    EXPECT_EQ(results.back(), plugins::ShowResult::Skipped);
    Advance(1.0);
    EXPECT_TRUE(video.IsReady("rewardedVideo"));
    video.Show("noSuchPlacement", options);
    Advance(0.1);
    EXPECT_EQ(results.back(), plugins::ShowResult::Failed);
}

// With no load time and no fill, a retry queued at zero delay would come due again at the same
// clock time and a single AdvanceTo() would never finish. The bound on pending tasks keeps retries
// from piling up: no more may wait than there are placements.
TEST_F(SandboxFixture, VideoThatNeverFillsKeepsTryingWithoutSpinning) {
    plugins::SandboxVideoAdNetwork video(timeline, screen);
    plugins::SandboxVideo v;
    v.loadSeconds = 0;
    v.fillRate = 0;
    video.Configure(v, 1);
    video.Initialize("game", true);
    Advance(5.0);
    EXPECT_FALSE(video.IsReady());
    EXPECT_LE(timeline->pendingCount(), v.placements.size());
}

TEST(SandboxSettings, ReadsItsJsonFormAndNamesTheFirstBadValue) {
    // Returns the BadValue message, or an empty string when the settings were accepted. Parsing
    // sits outside the try, so malformed JSON in a test is not mistaken for a refused value.
    const auto read = [](const char* text, plugins::SandboxSettings& s) -> std::string {
        const auto j = nlohmann::json::parse(text);
        try {
            plugins::ReadSandboxSettings(engine::data::Reader(j, "sandbox"), s);
        } catch (const engine::data::BadValue& e) {
            return e.what();
        }
        return "";
    };
    plugins::SandboxSettings s;
    EXPECT_EQ(read(R"({
        "seed": 9, "rewardValidated": false,
        "interstitial": {"loadSeconds": 0.25, "fillRate": 0.5, "failMessage": "Timeout", "showSeconds": 3},
        "video": {"supported": false, "defaultPlacement": "v", "placements": ["v", "r"], "result": "Failed",
                  "repeatResult": true}})",
                   s),
              "");
    EXPECT_EQ(s.seed, 9u);
    EXPECT_FALSE(s.rewardValidated);
    EXPECT_EQ(s.interstitial.loadSeconds, 0.25);
    EXPECT_EQ(s.interstitial.failMessage, "Timeout");
    EXPECT_EQ(s.video.placements, (Strings{"v", "r"}));
    EXPECT_EQ(s.video.result, plugins::ShowResult::Failed);
    EXPECT_TRUE(s.video.repeatResult);
    EXPECT_FALSE(s.video.supported);

    const std::pair<const char*, const char*> bad[] = {
        {R"({"seed": -1})", "sandbox.seed must be a whole number from 0 to 4294967295"},
        {R"({"banner": 5})", "sandbox.banner must be an object"},
        {R"({"video": {"placements": ["", 3]}})", "sandbox.video.placements[0] must be a text that is not empty"},
    };
    for (auto [text, why] : bad) {
        plugins::SandboxSettings b;
        EXPECT_EQ(read(text, b), why);
        EXPECT_EQ(b.seed, 1u) << "a refused file changes nothing";
    }
}

}  // namespace
