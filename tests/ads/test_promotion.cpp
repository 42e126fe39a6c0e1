// The offer panel, the test buttons and the cross promotion.
#include <cmath>
#include <fstream>

#include "AdsFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Kiv_AdsManager.h"
#include "game/ads/Kiv_OfferWall.h"
#include "game/ads/Testing.h"
#include "game/session/GameManager.h"

namespace adstest {
namespace {

using N = AdNetwork;
using Strings = std::vector<std::string>;

// Five sequences are set up because the panel's button asks for the one with index 4, the last of
// them.
TEST_F(AdsTest, OfferPanelOffersAVideoTwoSecondsInOnceASession) {
    Manager({Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST}),
             Seq({N::CHARTBOOST})});
    // Makes a panel and the component that controls it, with both fields set before the scope
    // closes. The panel starts active, so the later check that it is hidden proves that the
    // component did it.
    auto build = [&](bool enabled) {
        engine::Engine::BuildScope scope(*e);
        engine::GameObject* panel = e->CreateGameObject("OfferWall");  // active, as left in the editor
        auto* offer = e->CreateGameObject("Offers")->AddComponent<game::Kiv_OfferWall>();
        offer->OfferWall = panel;
        offer->EnabeOfferWall = enabled;
        return std::pair{panel, offer};
    };
    auto [off, offNever] = build(false);
    auto [panel, offer] = build(true);
    e->Step(1.0 / 60);
    EXPECT_FALSE(panel->activeSelf());
    // Brackets the 2 s delay: one frame plus 1.9 s is about 1.92 s, still hidden, and another 0.2
    // s gives about 2.12 s, when it must be visible.
    Run(1.9);
    EXPECT_FALSE(panel->activeSelf());
    Run(0.2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(off->activeSelf());  // switched off: never offered
    // Called by name, and asserted, so that a renamed or unregistered operation fails here and not
    // in the checks that follow.
    ASSERT_TRUE(offer->CallOperation("ShowRewardedVideo"));
    EXPECT_EQ(game::AdManager::Instance()->currentSequence(), 4);
    EXPECT_TRUE(game::GameManager::Instance().SessionAd);
    EXPECT_FALSE(panel->activeSelf());
    // Taken once, it is not offered again this session.
    auto [again, offerAgain] = build(true);
    // Well past the 2 s delay, so a panel that is still hidden was held back by the session flag
    // and not by the timer.
    Run(3.0);
    EXPECT_FALSE(again->activeSelf());
}

// The static calls are judged by their effect on the manager and on the banner. The five sequences
// make the ids 2 and 4 valid.
TEST_F(AdsTest, TheFacadeHandsRequestsAndTheBannerToTheManager) {
    settings.banner = true;
    settings.bannerSize = game::BannerSize::Banner;
    game::AdManager* m = Manager({Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST}),
                                  Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST})});
    Run(1.0);
    // The banner is tested for null before its flag is read, and it must be visible first so that
    // hiding it is a real change.
    ASSERT_TRUE(Nets().screen().banner() && Nets().screen().banner()->visible);
    game::Kiv_AdsManager::ShowInterstitial(2, "GamePlay");
    EXPECT_EQ(m->currentSequence(), 2);
    game::Kiv_AdsManager::ShowRewardedVideo(4, "PlayerSelection");
    EXPECT_EQ(m->currentSequence(), 4);
    game::Kiv_AdsManager::HideBanner();
    EXPECT_FALSE(Nets().screen().banner()->visible);
    game::Kiv_AdsManager::ShowBanner(0, "MainMenu");
    EXPECT_TRUE(Nets().screen().banner()->visible);
}

TEST_F(AdsTest, TestButtonsWalkSequencesZeroToThree) {
    Manager({Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST}), Seq({N::CHARTBOOST}), Seq({N::VIDEOADS}, N::EMPTY, true)});
    // With the video ready, an empty list after the first ShowAd4 can only come from the skip and
    // not from a video that was still loading.
    WarmVideo();
    game::Testing* t;
    {
        engine::Engine::BuildScope scope(*e);
        t = e->CreateGameObject("TestButtons")->AddComponent<game::Testing>();
    }
    game::AdManager* m = game::AdManager::Instance();
    for (auto [op, id] : {std::pair{"ShowAd1", 0}, {"ShowAd2", 1}, {"ShowAd3", 2}}) {
        ASSERT_TRUE(t->CallOperation(op));
        EXPECT_EQ(m->currentSequence(), id);
    }
    t->ShowAd4();
    // The current sequence moves to 3 although this request shows nothing, so the number tells
    // what was asked for and not what was shown.
    EXPECT_EQ(m->currentSequence(), 3);
    EXPECT_TRUE(Shown().empty()) << "sequence 3 skips its first request";
    t->ShowAd4();
    EXPECT_EQ(Shown(), Strings{"VIDEOADS"});
}

// ------------------------------------------------------------------ cross promotion

struct Promotion {
    // The panel holds both layouts as children. Which of the two is active depends on the layout
    // chosen in BuildPromotion.
    engine::GameObject* panel;
    engine::GameObject* bannerPanel;
    engine::GameObject* framePanel;
    engine::Image* bannerIcon;
    engine::Image* frameIcon;
    engine::Text* bannerName;
    game::Kiv_CrossPromotion* promo;
};

// Builds the whole promotion tree and sets every field inside one scope. The component's Start
// runs on the next step, so a test can still change a field after this returns.
Promotion BuildPromotion(engine::Engine& e, game::Developers developer, game::Promo layout, bool enabled) {
    engine::Engine::BuildScope scope(e);
    Promotion p{};
    p.panel = e.CreateGameObject("PromotionPanel");
    p.bannerPanel = e.CreateGameObject("BannerPanel", p.panel);
    p.framePanel = e.CreateGameObject("FramePanel", p.panel);
    p.bannerIcon = e.CreateGameObject("BannerIcon", p.bannerPanel)->AddComponent<engine::Image>();
    p.frameIcon = e.CreateGameObject("FrameIcon", p.framePanel)->AddComponent<engine::Image>();
    p.bannerName = e.CreateGameObject("BannerName", p.bannerPanel)->AddComponent<engine::Text>();
    // A text that no list contains. Tests compare with it to see whether the component has written
    // to the label.
    p.bannerName->text = "editor text";
    p.promo = e.CreateGameObject("Promotion")->AddComponent<game::Kiv_CrossPromotion>();
    p.promo->EnabePromotion = enabled;
    p.promo->Developr = developer;
    p.promo->PromoType = layout;
    p.promo->PromotionPanel = p.panel;
    p.promo->BannerPanel = p.bannerPanel;
    p.promo->FramePanel = p.framePanel;
    p.promo->Icon_banner = p.bannerIcon;
    p.promo->Icon_frame = p.frameIcon;
    p.promo->Name_banner = p.bannerName;
    return p;
}

// The first game appears after 1 s and the next ones every 5 s. The list has three games, so the
// fourth change, at 16 s, wraps round to the first.
TEST_F(AdsTest, PromotionCyclesThroughTheListAtOneSixElevenSixteenSeconds) {
    Start();
    Promotion p = BuildPromotion(*e, game::Developers::KarnGames, game::Promo::Banner, true);
    e->Step(1.0 / 60);  // Start
    // Taken after the frame that runs Start, since the delays count from there.
    const double started = e->time().time();
    EXPECT_TRUE(p.panel->activeSelf());
    EXPECT_TRUE(p.bannerPanel->activeSelf());
    EXPECT_FALSE(p.framePanel->activeSelf());

    std::vector<std::pair<double, std::string>> changes;
    // Starts as the editor text, so the first game counts as a change too.
    std::string last = p.bannerName->text;
    // Ends at 17 s, after the change at 16 s and before the next one at 21 s, which fixes the
    // count at four.
    while (e->time().time() < started + 17) {
        e->Step(1.0 / 60);
        if (p.bannerName->text != last) {
            last = p.bannerName->text;
            changes.push_back({e->time().time() - started, last});
        }
    }
    ASSERT_EQ(changes.size(), 4u);
    const double at[] = {1, 6, 11, 16};
    const Strings names = {"Sky Courier", "Harbour Tug", "Dune Rally", "Sky Courier"};
    for (size_t i = 0; i < 4; ++i) {
        // A change can only be seen at the end of a frame, so it may appear up to one frame late;
        // the tiny extra absorbs rounding in the summed time.
        EXPECT_NEAR(changes[i].first, at[i], 1.0 / 60 + 1e-9) << "change " << i;
        EXPECT_EQ(changes[i].second, names[i]);
    }
    // The sprite carries the bundle id as its name, and the store link uses the same id. Picture
    // and link therefore have to belong to the same game.
    ASSERT_TRUE(p.bannerIcon->sprite);
    EXPECT_EQ(p.bannerIcon->sprite->name, "com.karngames.skycourier");
    p.promo->OpenPromoGame();
    EXPECT_EQ(e->application().openedLinks(), Strings{"market://details?id=com.karngames.skycourier"})
        << "the store page of the game on display";
}

// Before 1 s there is no current game, so the button has nothing to open. The two runs add up to
// 1.1 s, just past the first change, and the same call then opens the first game's page.
TEST_F(AdsTest, PromotionButtonBeforeTheFirstChangeOpensNothing) {
    Start();
    Promotion p = BuildPromotion(*e, game::Developers::Plum, game::Promo::Banner, true);
    Run(0.5);
    p.promo->OpenPromoGame();
    EXPECT_TRUE(e->application().openedLinks().empty());
    Run(0.6);
    p.promo->OpenPromoGame();
    EXPECT_EQ(e->application().openedLinks(), Strings{"market://details?id=com.plum.puzzlegarden"});
}

// The list is shared by all promotions, while the position in it belongs to each one. MistGames is
// asked for second and is ignored.
TEST_F(AdsTest, TheFirstPromotionToStartChoosesTheListForTheRun) {
    Start();
    Promotion first = BuildPromotion(*e, game::Developers::RuneGames, game::Promo::Banner, true);
    // This frame lets the first promotion start before the second exists. Without it the order of
    // the two starts would not be fixed by the test.
    e->Step(1.0 / 60);
    Promotion second = BuildPromotion(*e, game::Developers::MistGames, game::Promo::Banner, true);
    Run(1.1);
    EXPECT_EQ(first.bannerName->text, "Rune Keeper");
    EXPECT_EQ(second.bannerName->text, "Rune Keeper") << "each starts its own cycle at the first game";
    ASSERT_EQ(game::Kiv_CrossPromotion::promoGames().size(), 3u);
    for (auto& g : game::Kiv_CrossPromotion::promoGames()) EXPECT_EQ(g.BundleID.rfind("com.runegames.", 0), 0u);
}

// At 12 s the changes at 1, 6 and 11 s have happened, so the third game is on display. The
// banner's icon and name must be untouched, while shownName still reports the game.
TEST_F(AdsTest, FrameLayoutShowsTheIconAndNeverWritesTheBannerName) {
    Start();
    Promotion p = BuildPromotion(*e, game::Developers::OxenStudio, game::Promo::Frame, true);
    Run(12);
    EXPECT_TRUE(p.framePanel->activeSelf());
    EXPECT_FALSE(p.bannerPanel->activeSelf());
    EXPECT_EQ(p.bannerName->text, "editor text");
    EXPECT_FALSE(p.bannerIcon->sprite);
    ASSERT_TRUE(p.frameIcon->sprite);
    EXPECT_EQ(p.frameIcon->sprite->name, "com.oxenstudio.nighttram");
    EXPECT_EQ(p.promo->shownName(), "Night Tram");
}

// The switch governs the display and the timer, not the loading, so the list and its icons are
// there even when nothing is shown.
TEST_F(AdsTest, DisabledPromotionStillLoadsTheListButHidesAndChangesNothing) {
    Start();
    Promotion p = BuildPromotion(*e, game::Developers::KarnGames, game::Promo::Banner, false);
    e->Step(1.0 / 60);
    EXPECT_TRUE(game::Kiv_CrossPromotion::listLoaded());
    ASSERT_EQ(game::Kiv_CrossPromotion::promoGames().size(), 3u);
    for (auto& g : game::Kiv_CrossPromotion::promoGames()) EXPECT_TRUE(g.Icon) << g.BundleID;
    EXPECT_FALSE(p.panel->activeSelf());
    EXPECT_FALSE(p.promo->IsInvoking());
    // A running timer would have made four changes in this time, at 1, 6, 11 and 16 s.
    Run(20);
    EXPECT_EQ(p.bannerName->text, "editor text");
    EXPECT_FALSE(p.bannerIcon->sprite);
    p.promo->OpenPromoGame();
    EXPECT_TRUE(e->application().openedLinks().empty());
}

// Lists written for the case, in an assets folder of their own.
struct PromotionListTest : AdsTest {
    // Writes where the component looks for a developer's list. It must be called before the
    // promotion starts, because the list is read then.
    void WriteList(const std::string& developer, const std::string& xml) {
        auto dir = std::filesystem::path(dir_) / "Resources" / "CrossPromotion" / "Developers";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / (developer + ".xml")) << xml;
    }
    void WriteIcon(const std::string& developer, const std::string& bundle) {
        auto dir = std::filesystem::path(dir_) / "Resources" / "CrossPromotion" / "Icons" / developer;
        std::filesystem::create_directories(dir);
        // The content does not matter to these tests: a game with this file is expected to have an
        // icon, and one without it is not.
        std::ofstream(dir / (bundle + ".png")) << "not really a picture";
    }
    // Must stay above dir_, because members are initialised in the order of their declaration and
    // dir_ takes its value from this one. The constructor body runs after both and hands the path
    // to the fixture.
    enginetest::TempDir assets_;
    std::string dir_ = assets_.path();
    PromotionListTest() { assetsDir = dir_; }
    // Counts by level and by prefix, so warnings from other parts of the engine do not disturb the
    // numbers.
    int Warnings() const {
        int n = 0;
        for (auto& l : e->log().entries())
            if (l.level == engine::LogLevel::Warning && l.text.rfind("Cross promotion:", 0) == 0) ++n;
        return n;
    }
};

// Of nine entries two survive. Three lack a required element and four have a bundle id with
// characters or a form that is refused, which gives the 7 warnings. The last entry shows that
// spaces are trimmed, that underscore and hyphen are allowed, and that an unknown element is
// ignored.
TEST_F(PromotionListTest, BadEntriesAreSkippedWithAWarning) {
    WriteList("KarnGames", R"(<?xml version="1.0"?>
<!-- a comment before the list -->
<list>
  <game><name>Good One</name><bundleid>com.example.good</bundleid><appid>1</appid></game>
  <game><name>No App</name><bundleid>com.example.noapp</bundleid></game>
  <game><bundleid>com.example.noname</bundleid><appid>3</appid></game>
  <game><name>No Bundle</name><appid>4</appid></game>
  <game><name>Climber</name><bundleid>../../../../etc/passwd</bundleid><appid>5</appid></game>
  <game><name>Slash</name><bundleid>com.example/evil</bundleid><appid>6</appid></game>
  <game><name>Dots</name><bundleid>..</bundleid><appid>7</appid></game>
  <game><name>Query</name><bundleid>com.example.x&amp;referrer=evil</bundleid><appid>8</appid></game>
  <game><name>  Spaced  </name><bundleid>  com.example.spaced_ok-2  </bundleid><appid>9</appid><rating>5</rating></game>
</list>)");
    WriteIcon("KarnGames", "com.example.good");
    Start();
    Promotion p = BuildPromotion(*e, game::Developers::KarnGames, game::Promo::Banner, true);
    e->Step(1.0 / 60);
    const auto& games = game::Kiv_CrossPromotion::promoGames();
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].Name, "Good One");
    EXPECT_TRUE(games[0].Icon);
    EXPECT_EQ(games[1].Name, "Spaced");
    EXPECT_EQ(games[1].BundleID, "com.example.spaced_ok-2");
    EXPECT_FALSE(games[1].Icon) << "a missing icon leaves the game without one";
    EXPECT_EQ(Warnings(), 7);
    // The messages number the games from 1 in the order of the file, and skipped entries count as
    // well.
    EXPECT_TRUE(Logged("game 2 has no \"appid\"; skipped"));
    EXPECT_TRUE(Logged("game 3 has no \"name\"; skipped"));
    EXPECT_TRUE(Logged("game 4 has no \"bundleid\"; skipped"));
    EXPECT_FALSE(e->log().Contains(engine::LogLevel::Error, "Refused resource path")) << "never reached the resources";

    // Together with the first frame this passes the change at 6 s. The first game's icon was on
    // display until then, so the empty sprite shows that a game without an icon clears the one
    // before it.
    Run(6.0);
    EXPECT_EQ(p.bannerName->text, "Spaced");
    EXPECT_FALSE(p.bannerIcon->sprite);
    p.promo->OpenPromoGame();
    EXPECT_EQ(e->application().openedLinks(), Strings{"market://details?id=com.example.spaced_ok-2"});
}

// Runs once with XML whose game element is never closed and once with no file written. Both have
// to end in an empty list and a single warning.
TEST_F(PromotionListTest, MalformedOrMissingListGivesAnEmptyListAndNothingToOpen) {
    for (const char* xml : {"<list><game><name>Broken</name></list>", ""}) {
        SCOPED_TRACE(xml);
        // A new engine for each pass also means a new log, which the count of exactly one warning
        // relies on.
        e.reset();
        if (*xml) WriteList("Plum", xml);
        Start();
        Promotion p = BuildPromotion(*e, game::Developers::Plum, game::Promo::Banner, true);
        Run(7.0);
        // A failed load still counts as done. The list is marked as loaded though it is empty, and
        // 7 s of running add no second warning.
        EXPECT_TRUE(game::Kiv_CrossPromotion::listLoaded());
        EXPECT_TRUE(game::Kiv_CrossPromotion::promoGames().empty());
        EXPECT_EQ(Warnings(), 1);
        EXPECT_EQ(p.bannerName->text, "editor text");
        p.promo->OpenPromoGame();
        EXPECT_TRUE(e->application().openedLinks().empty());
        // Removes the file just written, so that the next pass really finds no list.
        std::filesystem::remove_all(std::filesystem::path(dir_) / "Resources");
    }
}

TEST_F(AdsTest, PromotionWithANonPositiveRateFallsBackToTheDefault) {
    Start();
    Promotion p = BuildPromotion(*e, game::Developers::KarnGames, game::Promo::Banner, true);
    // Set after building but before the first frame, so Start already sees the 0.
    p.promo->RepeatRate = 0;
    // With the default of 5 s the second game is due at 1 + 5 = 6 s, so its name at 6.1 s shows
    // that the fallback rate is in use.
    Run(6.1);
    EXPECT_TRUE(e->log().Contains(engine::LogLevel::Warning, "RepeatRate must be above 0"));
    EXPECT_EQ(p.bannerName->text, "Harbour Tug");
}

}  // namespace
}  // namespace adstest
