// The robot catalogue and the outside links, read with the engine's data reader: each bad value
// is one error line naming its path, and what can still be used is used.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "game/menus/CharacterCatalogue.h"
#include "game/menus/StudioLinks.h"

namespace {

// Builds a complete, valid robot. Whatever is in extra comes after the standard members, so a
// member named again there, such as speed, replaces the good value before it; extra must start
// with a comma.
std::string Robot(const std::string& name, const std::string& extra = "") {
    return R"({"name": ")" + name +
           R"(", "locked": false, "speed": 50, "handling": 50, "acceleration": 50, "aiming": 50, "power": 50,
              "cashPrice": 0, "rewardedVideoPrice": 0)" +
           extra + "}";
}

TEST(DataFiles, ABadRobotIsLeftOutWithItsPathAndTheRestStay) {
    engine::Log log;
    log.set_echo(false);
    // A and D are good. B has a text for its speed and E a price too large for a 32-bit whole
    // number, so both drop out. C has faults that can be mended.
    const std::string text = R"({"players": [)" + Robot("A") + "," + Robot("B", R"(, "speed": "fast")") + "," +
                             Robot("C", R"(, "colour": [1, 2], "power": 140)") + "," + Robot("D") + "," +
                             Robot("E", R"(, "cashPrice": 1e12)") + "]}";
    auto robots = game::CharacterCatalogue::Parse(text, log);
    ASSERT_EQ(robots.size(), 3u);
    // With B gone C moves up to index 1, while the messages keep counting by the position in the
    // file, where C is players[2].
    EXPECT_EQ(robots[1].attributes.Name, "C");
    // A number beyond the range is brought to its limit, 140 to 100, rather than costing the
    // robot.
    EXPECT_EQ(robots[1].attributes.Power, 100);
    // A colour of two numbers is not used in part; all three channels take the 0.6 default.
    EXPECT_EQ(robots[1].colour, glm::vec3(0.6f));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Robot catalogue characters.json: players[1].speed must be a whole number from "
                             "-2147483648 to 2147483647; that robot is left out"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "players[4].cashPrice must be a whole number"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "players[2].colour must be a list of three numbers"));
    // One line for the robot that was left out, not a second one for the same fault.
    EXPECT_EQ(log.Count("players[1]"), 1);

    engine::Log none;
    none.set_echo(false);
    // When the list itself has the wrong type there is nothing to save, so the result is empty and
    // the error says so.
    EXPECT_TRUE(game::CharacterCatalogue::Parse(R"({"players": 3})", none).empty());
    EXPECT_TRUE(none.Contains(engine::LogLevel::Error, "players must be a list; no robot is read from it"));
}

TEST(DataFiles, AMissingLinkLeavesTheOthersWorking) {
    engine::Log log;
    log.set_echo(false);
    auto links = game::StudioLinks::Parse(
        R"({"moreGames": "https://a", "privacy": "", "terms": "https://t", "rateApp": "market://r", "x": 1})", log);
    // The empty privacy text and the unknown member x must not disturb the links around them.
    EXPECT_EQ(links.moreGames, "https://a");
    EXPECT_EQ(links.terms, "https://t");
    EXPECT_EQ(links.rateApp, "market://r");
    EXPECT_TRUE(links.privacy.empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Outside links links.json: privacy must be a text that is not empty; that link will "
                             "not open"));
    // Only a warning, since an extra member takes no link away.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "x is not a known member; ignored"));
}

}  // namespace
