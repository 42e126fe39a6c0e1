// Whole runs of the executable from the splash through the menus to the game, pressing the real
// buttons by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/TempDir.h"
#include "Run.h"
#include "game/session/Kiv_SaveLoad.h"
#include "game/session/SaveData.h"
#include "game/session/SaveDataJson.h"

namespace {

// Drives the executable from splash or menu with timed button clicks, then checks three traces of
// the run: the final state report, the saved progress file and the log text. MenusRun keeps them
// in one folder of its own, so a test begins without progress unless it calls WriteProgress before
// Run. Run stores the output and the state; Progress reads the save from disk when asked, and so
// shows what would survive a restart.
struct MenusRun {
    enginetest::TempDir dir;
    e2e::RunResult result;
    nlohmann::json state;

    std::string Data() const { return dir.file("data"); }
    void Run(const std::string& script, double seconds, std::vector<std::string> extra = {}) {
        std::string path = e2e::WriteScript(dir.path(), "script.txt", script);
        std::vector<std::string> args = {"--headless",           "--script",   path,   "--state-out",
                                         dir.file("state.json"), "--data-dir", Data(), "--seconds",
                                         std::to_string(seconds)};
        // The extra arguments go after the common ones; tests use them to choose a platform or a
        // starting scene.
        args.insert(args.end(), extra.begin(), extra.end());
        result = e2e::Ironfold(args);
        state = e2e::ReadJson(dir.file("state.json"));
    }
    nlohmann::json Progress() const { return e2e::ReadJson(dir.file("data/SavedGame.json")); }
    bool Said(const std::string& text) const { return result.out.find(text) != std::string::npos; }

    // A progress file as the game itself would have saved it.
    void WriteProgress(const game::SaveData& d) const {
        // The hash is taken over a second record built from five fields only. A test that sets
        // another field of d would write it to the file without the hash covering it.
        game::SaveData stamped = d;
        game::SaveData copy(d.Level, d.Coins, d.Sound, d.LeaderPoints, d.GDPR);
        stamped.hashOfSaveData = game::Kiv_SaveLoad::HashGenerator(game::WriteSaveDataJson(copy));
        // An ofstream does not create missing folders and would fail without a word, leaving the
        // game to start with no progress.
        std::filesystem::create_directories(Data());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the game is started.
        std::ofstream(dir.file("data/SavedGame.json")) << game::WriteSaveDataJson(stamped);
    }
};

// The splash hands over to the menu after 3.5 s.
constexpr const char* kToTheGame =
    "4.0 click AcceptBtn\n"
    "4.5 click PlayBtn\n"
    "5.5 click 1\n"
    "7.0 click PlayBtn\n";

// Starts with an empty data folder, so what the progress file holds afterwards was put there by
// this run.
TEST(MenusRun, FromTheSplashThroughTheMenusIntoTheFirstLevel) {
    MenusRun run;
    run.Run(kToTheGame, 10);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    ASSERT_TRUE(run.state.is_object()) << run.result.out;
    EXPECT_FALSE(run.Said("nothing to click")) << run.result.out;
    EXPECT_FALSE(run.Said("ignored: it is not interactable")) << run.result.out;
    EXPECT_EQ(run.state["scene"], "GamePlay");
    EXPECT_EQ(run.state["session"]["CurrentLevel"], 1);
    EXPECT_EQ(run.state["session"]["CurrentPlayer"], 1);
    EXPECT_EQ(run.state["session"]["SessionStatus"], 1);
    auto progress = run.Progress();
    EXPECT_EQ(progress["GDPR"], true);
    EXPECT_EQ(progress["RateUsNumber"], 1);
    // Asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(progress["players"].size(), 3u) << progress.dump();
    EXPECT_EQ(progress["players"][0]["Name"], "Vanguard");
    EXPECT_EQ(progress["players"][1]["Locked"], true);
}

// With GDPR already true in the save, the script goes straight to PlayBtn and has no AcceptBtn to
// click.
TEST(MenusRun, EnoughCoinsUnlockTheSecondRobotAndItPlays) {
    MenusRun run;
    game::SaveData d;
    d.GDPR = true;
    d.Coins = 6000;
    run.WriteProgress(d);
    run.Run(
        "4.5 click PlayBtn\n"
        "5.5 click 1\n"
        "7.0 click NextBtn\n"
        "7.5 click BuyBtn\n"
        "# the unlock panel goes after 2.3 s\n"
        "10.5 click PlayBtn\n",
        13);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_FALSE(run.Said("nothing to click")) << run.result.out;
    // Shows that the game accepted the hash WriteProgress made; otherwise the 6000 coins would not
    // be a sound starting point.
    EXPECT_FALSE(run.Said("Save file modification detected")) << run.result.out;
    EXPECT_TRUE(run.Said("info: Current player index: 1")) << run.result.out;
    EXPECT_EQ(run.state["scene"], "GamePlay");
    // The log line above counts robots from zero and the session from one: index 1 there is player
    // 2 here.
    EXPECT_EQ(run.state["session"]["CurrentPlayer"], 2);
    auto progress = run.Progress();
    // 6000 less the price of 5000.
    EXPECT_EQ(progress["Coins"], 1000);
    EXPECT_EQ(progress["players"][1]["Name"], "Striker");
    EXPECT_EQ(progress["players"][1]["Locked"], false);
    EXPECT_EQ(progress["players"][2]["Locked"], true);
}

TEST(MenusRun, QuittingRightAfterACoinUnlockKeepsTheUnlockWithItsPayment) {
    struct Stop {
        double at;
        bool unlocked;
        int coins;
    };
    // Bought at 7.5 s: the unlock and the lowered balance are saved together at once; the panel's
    // 2.3 s only delay the screen's refresh.
    for (Stop stop : {Stop{6.9, false, 6000}, Stop{7.52, true, 1000}, Stop{7.7, true, 1000}, Stop{9.7, true, 1000},
                      Stop{10.0, true, 1000}}) {
        // A fresh folder and save for each stop, so a purchase from an earlier round cannot make a
        // later one pass.
        MenusRun run;
        game::SaveData d;
        d.GDPR = true;
        d.Coins = 6000;
        run.WriteProgress(d);
        // The quit is simply the end of the run at stop.at: 6.9 comes before the purchase, 7.52
        // just after it, 7.7 and 9.7 while the panel is up (until 7.5 + 2.3 = 9.8), and 10.0 after
        // it.
        run.Run("4.5 click PlayBtn\n5.5 click 1\n7.0 click NextBtn\n7.5 click BuyBtn\n", stop.at);
        ASSERT_EQ(run.result.status, 0) << run.result.out;
        auto progress = run.Progress();
        // A save without the full list of three counts as locked, and the order of the tests keeps
        // the index from reaching into a missing list.
        const bool unlocked = progress.contains("players") && progress["players"].size() == 3 &&
                              progress["players"][1]["Locked"] == false;
        EXPECT_EQ(unlocked, stop.unlocked) << "at " << stop.at;
        EXPECT_EQ(progress["Coins"], stop.coins) << "at " << stop.at;
    }
}

TEST(MenusRun, AndroidBackKeyInTheMenuOpensTheQuitDialogAndQuitEndsTheRun) {
    MenusRun run;
    run.Run(
        "4.0 click AcceptBtn\n"
        "4.2 key Escape down\n"
        "4.3 key Escape up\n"
        "4.5 click ExitYesBtn\n",
        10, {"--platform", "android"});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_FALSE(run.Said("nothing to click")) << run.result.out;
    EXPECT_EQ(run.state["scene"], "MainMenu");
    // The run was allowed ten seconds, so ending at 4.5 shows that the button stopped it and not
    // the time limit.
    EXPECT_NEAR(run.state["realtime"].get<double>(), 4.5, 0.05);
}

TEST(MenusRun, TheMainMenusCrossPromotionCyclesAndOpensTheShownGamesStorePage) {
    MenusRun run;
    // Changes at 1, 6 and 11 s after the menu starts; the arrow changes early at 13 s, and the
    // timer goes on at 16 s.
    run.Run("12.5 click PromoOpenBtn\n13.0 click PromoNextBtn\n14.0 click PromoOpenBtn\n", 17.5,
            {"--scene", "MainMenu"});
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    std::vector<std::string> shown, opened;
    std::istringstream lines(run.result.out);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line. 31 and 19 are the lengths
        // of the two prefixes and must change with the log texts.
        if (line.rfind("info: Cross promotion: showing ", 0) == 0) shown.push_back(line.substr(31));
        if (line.rfind("info: Opening link ", 0) == 0) opened.push_back(line.substr(19));
    }
    // Five changes, at 1, 6, 11, 13 and 16 s: the list wraps round after the third game. The arrow
    // does not restart the timer, or the fifth would come at 18 s, after the run's end at 17.5.
    const std::vector<std::string> cycle = {
        "Sky Courier (com.karngames.skycourier)", "Harbour Tug (com.karngames.harbourtug)",
        "Dune Rally (com.karngames.dunerally)", "Sky Courier (com.karngames.skycourier)",
        "Harbour Tug (com.karngames.harbourtug)"};
    EXPECT_EQ(shown, cycle) << run.result.out;
    // The click at 12.5 s opens the game shown since 11 s, the one at 14 s the game the arrow
    // brought up at 13 s.
    const std::vector<std::string> links = {"market://details?id=com.karngames.dunerally",
                                            "market://details?id=com.karngames.skycourier"};
    EXPECT_EQ(opened, links) << run.result.out;
}

}  // namespace
