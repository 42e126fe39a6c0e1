/*
 * Checks how the ad settings are read from JSON and what the game does with the result. The first
 * tests hand text straight to AdSettings::Read and look at the settings, errors and warnings it
 * fills in: the shipped text must pass without a warning, a bad value refuses the whole text, and
 * an unknown member is only warned about. The others start an engine, build the manager from the
 * assets folder and step the clock, with a broken file, a missing one and the shipped one, where a
 * watched video must pay into the saved progress.
 */
#include <map>
// The ad settings file, the manager built from it, and a whole rewarded-video round trip on the
// settings the game ships.
#include <fstream>

#include "AdsFixture.h"

namespace adstest {
namespace {

using N = AdNetwork;
using Strings = std::vector<std::string>;

// An unreadable file turns into empty text, which is not valid JSON, so it shows up as a read
// error in the test.
std::string ShippedText() {
    return engine::files::ReadAll(std::string(IRONFOLD_ASSETS_DIR) + "/ads.json").value_or("");
}

TEST(AdSettingsFile, ShippedFileReadsCleanlyWithTheFiveSequences) {
    game::AdSettings s;
    Strings errors, warnings;
    ASSERT_TRUE(game::AdSettings::Read(ShippedText(), s, errors, warnings)) << ::testing::PrintToString(errors);
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
    // An assertion, because the indexing up to sequences[4] below needs the five entries.
    ASSERT_EQ(s.sequences.size(), 5u);
    for (auto& seq : s.sequences) EXPECT_FALSE(seq.adSequence.empty());
    EXPECT_NE(s.sequences[0].failOver, N::EMPTY) << "navigation fails over";
    EXPECT_NE(s.sequences[3].failOver, N::EMPTY) << "the level outcome fails over";
    EXPECT_TRUE(s.sequences[1].skipFirst) << "level selection skips its first request";
    EXPECT_FALSE(s.sequences[4].skipFirst) << "the watch-video button works the first time";
    EXPECT_EQ(s.sequences[4].adSequence, std::vector<N>{N::VIDEOADSREWARDEDVIDEO});
    EXPECT_TRUE(s.banner);
    EXPECT_FALSE(s.aSVideoAdsID.empty());
    EXPECT_FALSE(s.FbInterstitialID.empty());
    EXPECT_EQ(s.storePagePrefix, "market://details?id=");
    EXPECT_EQ(s.sandbox.seed, 7u);
    EXPECT_EQ(s.nativeAds, (std::map<std::string, std::string>{{"MainMenu", "NativeBannerAdScene"}}));
    EXPECT_FALSE(s.testButtons) << "players never see the tester's buttons";
}

struct BadFile {
    const char* name;
    const char* text;
    const char* error;
};

class AdSettingsBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(AdSettingsBadFile, IsRefusedWithAClearErrorAndLeavesNoAds) {
    game::AdSettings s;
    // Set beforehand so that the check for false proves that a refused read resets the settings,
    // and does not merely leave them untouched.
    s.banner = true;
    Strings errors, warnings;
    EXPECT_FALSE(game::AdSettings::Read(GetParam().text, s, errors, warnings));
    ASSERT_EQ(errors.size(), 1u) << "the first bad value, once";
    EXPECT_NE(errors[0].find(GetParam().error), std::string::npos) << errors[0];
    EXPECT_TRUE(s.sequences.empty());
    EXPECT_FALSE(s.banner);
    EXPECT_FALSE(s.sandbox.video.supported);
}

// The names become part of the test names, so GoogleTest needs them unique and made of letters,
// digits and underscores. A sequence's id may be left out but must otherwise match its position:
// in WrongId the first entry has none and passes, the second says 0 at index 1 and is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdSettingsBadFile,
    ::testing::Values(BadFile{"NotJson", "{ \"sequences\": [ ", "not valid JSON"},
                      BadFile{"NotAnObject", "[1, 2]", "the file must be an object"},
                      BadFile{"NoSequences", "{}", "sequences is missing"},
                      BadFile{"UnknownNetwork", R"({"sequences": [{"adSequence": ["ADMOBINTERSTITIAL", "VIDEOAD"]}]})",
                              "sequences[0].adSequence[1] names an unknown network \"VIDEOAD\""},
                      BadFile{"NetworkAsNumber", R"({"sequences": [{"adSequence": [0]}]})", "must be a network name"},
                      BadFile{"WrongId", R"({"sequences": [{"adSequence": []}, {"id": 0, "adSequence": []}]})",
                              "sequences[1].id must be 1"},
                      BadFile{"SkipFirstAsText", R"({"sequences": [{"adSequence": [], "skipFirst": "yes"}]})",
                              "sequences[0].skipFirst must be true or false"},
                      BadFile{"BadBannerSize", R"({"sequences": [], "banner": {"size": "Huge"}})", "banner.size"},
                      BadFile{"BadAccount", R"({"sequences": [], "accounts": {"aSVideoAdsID": 42}})",
                              "accounts.aSVideoAdsID"},
                      BadFile{"FillRateAboveOne", R"({"sequences": [], "sandbox": {"interstitial": {"fillRate": 2}}})",
                              "sandbox.interstitial.fillRate"},
                      BadFile{"NegativeLoadTime", R"({"sequences": [], "sandbox": {"video": {"loadSeconds": -1}}})",
                              "sandbox.video.loadSeconds"},
                      BadFile{"UnknownNativePanel", R"({"sequences": [], "nativeAds": {"MainMenu": "Popup"}})",
                              "nativeAds.MainMenu"},
                      BadFile{"TestButtonsAsText", R"({"sequences": [], "testButtons": "on"})", "testButtons"},
                      BadFile{"UnknownVideoResult", R"({"sequences": [], "sandbox": {"video": {"result": "Maybe"}}})",
                              "sandbox.video.result"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdSettingsFile, UnknownMembersAreOnlyWarnedAbout) {
    game::AdSettings s;
    Strings errors, warnings;
    // "skipfirst" differs from the real member in the case of one letter. It counts as unknown and
    // its false is not applied, so skipFirst stays at its default of true.
    EXPECT_TRUE(game::AdSettings::Read(R"({"sequences": [{"adSequence": ["EMPTY"], "skipfirst": false}], "extra": 1})",
                                       s, errors, warnings));
    EXPECT_EQ(warnings, (Strings{"extra is not a known member; ignored", "sequences[0].skipfirst is not a known member; ignored"}));
    ASSERT_EQ(s.sequences.size(), 1u);
    EXPECT_TRUE(s.sequences[0].skipFirst) << "a left-out member keeps the default of a new sequence";
}

// `assets_` has to be declared before `dir_`, since members are initialised in declaration order
// and `dir_` takes its path. The constructor body then points the fixture at that folder before
// Start() runs.
struct BadAssets : AdsTest {
    enginetest::TempDir assets_;
    std::string dir_ = assets_.path();
    BadAssets() { assetsDir = dir_; }
};

TEST_F(BadAssets, ABadOrMissingFileLeavesTheGameWithoutAdsAndNothingBreaks) {
    for (const char* text : std::initializer_list<const char*>{"{ broken", nullptr}) {
        SCOPED_TRACE(text ? text : "missing");
        // Drops the engine of the previous pass before its file is replaced; Start() then builds a
        // new one for the new state of the folder.
        e.reset();
        std::filesystem::remove(std::filesystem::path(dir_) / "ads.json");
        if (text) std::ofstream(std::filesystem::path(dir_) / "ads.json") << text;
        Start();
        game::AdManager* m = game::ads::CreateAdManager(*e);
        Run(3.0);
        ASSERT_EQ(game::AdManager::Instance(), m);
        EXPECT_TRUE(m->adSequences.empty());
        // With no sequences, the ids 0 to 4 are all out of range. These calls must do nothing, as
        // must the banner and failover requests after them.
        for (int id = 0; id <= 4; ++id) m->ShowSequence(id);
        m->ShowBanner();
        m->ShowDefaultFailover(N::VIDEOADS);
        Run(3.0);
        EXPECT_TRUE(Positions().empty());
        EXPECT_TRUE(Nets().screen().history().empty());
        EXPECT_TRUE(e->log().Contains(engine::LogLevel::Error, "the game runs without ads"));
        EXPECT_FALSE(game::ads::Settings(*e).banner);
    }
}

// The round trip a player makes on the shipped settings: a navigation request (whose failover
// starts the video network), then the character screen's watch-video button.
TEST_F(AdsTest, WatchVideoOnTheShippedSettingsPaysAThousandCoinsIntoTheProgressFile) {
    Start();
    game::AdManager* m = game::ads::CreateAdManager(*e);
    e->Step(1.0 / 60);
    auto* listener = e->CreateGameObject("CoinText")->AddComponent<CoinListener>();
    ASSERT_EQ(game::AdManager::Instance(), m);
    ASSERT_EQ(m->adSequences.size(), 5u);
    EXPECT_FALSE(e->log().Contains(engine::LogLevel::Error, "Ad settings"));

    m->ShowSequence(0);
    Run(3.0);
    // Read from the progress file after the navigation request has had its 3 s, so the difference
    // covers the video's reward alone.
    const int before = SavedCoins();
    m->ShowSequence(4);
    Run(6.0);
    // The reward has to reach the live count and the file alike, and just once: one listener call
    // and one log entry.
    EXPECT_EQ(Coins(), before + 1000);
    EXPECT_EQ(SavedCoins(), before + 1000);
    EXPECT_EQ(listener->heard, 1);
    EXPECT_EQ(Count("Ad Finished. Rewarding player..."), 1);
    EXPECT_EQ(Positions(), (Strings{"1", "0"}));
    EXPECT_EQ(Names(), (Strings{"ADMOBINTERSTITIAL", "VIDEOADSREWARDEDVIDEO"}));
    // The banner of the shipped settings is up, and the game's time was never stopped.
    ASSERT_TRUE(Nets().screen().banner());
    EXPECT_TRUE(Nets().screen().banner()->visible);
    EXPECT_EQ(e->time().timeScale(), 1.0);
}

}  // namespace
}  // namespace adstest
