// The sandbox ads as a player meets them in a real X window (Xvfb): on the character screen a
// rewarded video covers everything, a click under it reaches nothing, its skip control pays
// nothing, a second video watched to the end pays 1000 coins once, and the banner strip comes and
// goes with the manager's two banner calls. Clicks are mouse events pushed into SDL's queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "WindowTestKit.h"
#include "engine/app/Runner.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/app/windowed/GlRenderer.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/Game.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdsConfig.h"
#include "game/menus/Kiv_PlayerSelection.h"
#include "game/session/SaveData.h"
#include "game/session/Session.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace gfxtest {
namespace {

bool Active(engine::Engine& e, const char* name) {
    engine::GameObject* g = e.Find(name);
    return g && g->activeInHierarchy();
}

struct Frame {
    glm::ivec2 size{0};
    std::vector<unsigned char> rgb;  // top row first
    glm::ivec3 At(int x, int y) const {  // origin bottom left
        const size_t i = (size_t(size.y - 1 - y) * size_t(size.x) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels of the menus' orange (buttons, bars), of which the character screen shows many; the
    // test ad's yellow, even blended at its edges, is greener than that.
    int Orange() const {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
            n += r > 200 && g * 4 < r * 3 && g * 2 > r && b < 70;
        }
        return n;
    }
};

class AdScreen : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        options.frames = 3000;  // a bound only: the test quits when it has seen everything
    }
};

TEST_F(AdScreen, ARewardedVideoCoversTheCharacterScreenSkipPaysNothingAndWatchingPaysOnce) {
    game::MakeGame().install(*e, options);
    // The shipped settings with quick videos: in after 0.3 s, 2.5 s long, skippable after 1 s.
    game::AdSettings settings = game::ads::Settings(*e);
    settings.sandbox.video.loadSeconds = 0.3;
    settings.sandbox.video.showSeconds = 2.5;
    settings.sandbox.video.skipAfterSeconds = 1.0;
    settings.sandbox.video.result = plugins::ShowResult::Finished;
    settings.banner = true;
    e->service<game::ads::AdsConfig>().Use(settings);
    game::ads::CreateAdManager(*e);
    game::ads::Networks(*e).video().Initialize("test", true);
    e->scenes().LoadScene("PlayerSelection");

    enum Step { WaitReady, ReleaseWatch, WaitCover, ReleaseUnder, WaitSkip, ReleaseSkip, WaitSkipped,
                WaitReadyAgain, ReleaseWatchAgain, WaitCoverAgain, WaitWatched, WaitAfter, HideBanner, ShowBanner,
                Done };
    Step step = WaitReady;
    glm::vec2 at{0.0f};
    int orangeBefore = -1, orangeCovered = -1;
    glm::ivec3 corner{-1};
    int coinsSkipped = -1, coinsWatched = -1, coinsLater = -1;
    long watchedFrame = 0;
    bool bannerHidden = false, bannerBack = false, bannerYellowBefore = false, bannerYellowHidden = true;
    glm::vec2 bannerAt{0.0f};
    bool coveredVideoShown = false;

    auto ready = [](engine::Engine& en) {
        return game::ads::Networks(en).video().IsReady("rewardedVideo") && Active(en, "WatchVideoBtn");
    };
    auto coins = [] { return game::SaveData::Instance ? game::SaveData::Instance->Coins : -1; };

    engine::gfx::WindowedHooks hooks;
    hooks.vsync = false;
    hooks.beforeFrame = [&](engine::Engine& en, engine::gfx::Window& w, long frame) {
        switch (step) {
            case WaitReady:
                if (en.scenes().activeSceneName() == "PlayerSelection" && ready(en) && frame > 30 &&
                    Active(en, "TestBanner")) {
                    at = CentreOf(en.Find("WatchVideoBtn"));
                    PushLeftButton(en, w, at, true);
                    step = ReleaseWatch;
                }
                break;
            case ReleaseWatch:
                PushLeftButton(en, w, at, false);
                step = WaitCover;
                break;
            case WaitCover:
                if (orangeCovered >= 0) {
                    // A click on the next-robot arrow, under the ad: it must not reach the screen.
                    at = CentreOf(en.Find("NextBtn"));
                    PushLeftButton(en, w, at, true);
                    step = ReleaseUnder;
                }
                break;
            case ReleaseUnder:
                PushLeftButton(en, w, at, false);
                step = WaitSkip;
                break;
            case WaitSkip:
                if (Active(en, "SkipAdBtn")) {
                    at = CentreOf(en.Find("SkipAdBtn"));
                    PushLeftButton(en, w, at, true);
                    step = ReleaseSkip;
                }
                break;
            case ReleaseSkip:
                PushLeftButton(en, w, at, false);
                step = WaitSkipped;
                break;
            case WaitSkipped:
                if (!Active(en, "TestAdPanel")) {
                    coinsSkipped = coins();
                    step = WaitReadyAgain;
                }
                break;
            case WaitReadyAgain:
                if (ready(en)) {
                    at = CentreOf(en.Find("WatchVideoBtn"));
                    PushLeftButton(en, w, at, true);
                    step = ReleaseWatchAgain;
                }
                break;
            case ReleaseWatchAgain:
                PushLeftButton(en, w, at, false);
                step = WaitCoverAgain;
                break;
            case WaitCoverAgain:
                if (Active(en, "TestAdPanel")) step = WaitWatched;
                break;
            case WaitWatched:
                if (!Active(en, "TestAdPanel")) {
                    coinsWatched = coins();
                    watchedFrame = frame;
                    step = WaitAfter;
                }
                break;
            case WaitAfter:
                if (frame - watchedFrame >= 60) {
                    coinsLater = coins();
                    game::AdManager::Instance()->HideBanner();
                    step = HideBanner;
                }
                break;
            case HideBanner:
                bannerHidden = !Active(en, "TestBanner");
                game::AdManager::Instance()->ShowBanner();
                step = ShowBanner;
                break;
            case ShowBanner:
                bannerBack = Active(en, "TestBanner");
                step = Done;
                en.application().Quit();
                break;
            case Done:
                break;
        }
    };
    hooks.afterFrame = [&](engine::Engine& en, engine::gfx::Window&, long) {
        auto read = [&] {
            Frame f;
            f.rgb = en.service<engine::gfx::GlRenderer>().ReadPixels(&f.size);
            return f;
        };
        if (step == WaitReady && orangeBefore < 0 && en.scenes().activeSceneName() == "PlayerSelection" &&
            Active(en, "TestBanner")) {
            const Frame f = read();
            orangeBefore = f.Orange();
            bannerAt = CentreOf(en.Find("TestBanner"));
            const glm::ivec3 c = f.At(int(bannerAt.x), int(bannerAt.y));
            bannerYellowBefore = c.x > 230 && c.y > 190 && c.z < 40;
        }
        if (step == WaitCover && orangeCovered < 0 && Active(en, "TestAdPanel")) {
            const Frame f = read();
            orangeCovered = f.Orange();
            corner = f.At(3, 3);
            coveredVideoShown = en.Find("TestAdKind") != nullptr;
        }
        if (step == HideBanner) {
            const Frame f = read();
            const glm::ivec3 c = f.At(int(bannerAt.x), int(bannerAt.y));
            bannerYellowHidden = c.x > 230 && c.y > 190 && c.z < 40;
        }
    };
    engine::app::ScriptPlayer none;
    ASSERT_EQ(engine::gfx::RunWindowed(*e, options, none, hooks), 0);
    ASSERT_EQ(step, Done);

    EXPECT_GT(orangeBefore, 1000);  // the screen's own buttons and bars
    EXPECT_EQ(orangeCovered, 0) << "the ad leaves some of the screen showing";
    EXPECT_LT(corner.x + corner.y + corner.z, 40);  // the cover reaches the corners
    EXPECT_TRUE(coveredVideoShown);
    // The click under the ad did not move to the next robot.
    EXPECT_EQ(game::Kiv_PlayerSelection::Instance()->Selection_UI.PrevBtn->activeSelf(), false);
    EXPECT_EQ(coinsSkipped, 0);
    EXPECT_EQ(coinsWatched, 1000);
    EXPECT_EQ(coinsLater, 1000);
    EXPECT_EQ(e->log().Count("Ad Finished. Rewarding player..."), 1);
    EXPECT_EQ(e->log().Count("Ad skipped. Son, I am dissapointed in you"), 1);
    EXPECT_TRUE(bannerYellowBefore);
    EXPECT_TRUE(bannerHidden);
    EXPECT_FALSE(bannerYellowHidden);
    EXPECT_TRUE(bannerBack);
}

}  // namespace
}  // namespace gfxtest
