// Data files with far more entries than any real one: each reader stops at its bound with one
// clear error naming what was too long, instead of stalling the load.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/menus/CharacterCatalogue.h"
#include "game/session/LevelCatalogue.h"
#include "plugins/adnetworks/SandboxSettings.h"

namespace {

using nlohmann::json;

// Fills in every field with a plain value, so the only error the reader can raise is the one about
// the length of the list.
json Robot(int i) {
    return {{"name", "R" + std::to_string(i)}, {"locked", false}, {"speed", 1}, {"handling", 1},
            {"acceleration", 1}, {"aiming", 1}, {"power", 1}, {"cashPrice", 0}, {"rewardedVideoPrice", 0}};
}

json Level(size_t items) {
    // In nlohmann's brace syntax, a list made only of pairs that start with a string becomes an
    // object, while {0, 0, 0} becomes an array.
    json l = {{"name", "L"}, {"spawn", {{"position", {0, 0, 0}}, {"heading", 0}}}};
    l["items"] = json::array();
    for (size_t i = 0; i < items; ++i) l["items"].push_back({{"name", "Coin"}, {"position", {0, 0, 0}}, {"heading", 0}});
    return l;
}

}  // namespace

TEST(OversizedData, RobotCatalogueReadsOnlyItsBound) {
    json doc = {{"players", json::array()}};
    for (int i = 0; i < 3000; ++i) doc["players"].push_back(Robot(i));
    engine::Log log;
    log.set_echo(false);
    auto robots = game::CharacterCatalogue::Parse(doc.dump(), log);
    EXPECT_EQ(robots.size(), game::CharacterCatalogue::kMaximumRobots);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "lists 3000 robots; only the first 64 are read"));
    // One entry for the whole list, not one for each of the 2936 robots left out.
    EXPECT_EQ(log.entries().size(), 1u);
}

TEST(OversizedData, LevelCatalogueBoundsLevelsAndTheListsOfALevel) {
    struct Case {
        size_t levels, items;
        size_t read;
        const char* error;
    };
    const size_t maxLevels = game::LevelCatalogue::kMaxLevels, maxList = game::LevelCatalogue::kMaxListLength;
    // Each bound is tried exactly at its limit, which must pass in silence, and then past it. Too
    // many levels are cut to the first 1000, whereas a level with 10001 items still counts as read
    // but is built empty.
    const Case cases[] = {
        {maxLevels, 0, maxLevels, nullptr},
        {maxLevels + 5, 0, maxLevels, "lists 1005 levels; only the first 1000 are read"},
        {1, maxList, 1, nullptr},
        {1, maxList + 1, 1, "lists 10001 entries, more than 10000; level 1 is built empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels of " + std::to_string(c.items) + " items");
        json doc = {{"levels", json::array()}};
        // The item count applies to each level, so the long lists are tried with a single level to
        // keep the document small.
        for (size_t i = 0; i < c.levels; ++i) doc["levels"].push_back(Level(c.items));
        engine::Log log;
        log.set_echo(false);
        auto catalogue = game::LevelCatalogue::Parse(doc.dump(), log);
        EXPECT_EQ(catalogue.levels.size(), c.read);
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.error));
            EXPECT_EQ(log.entries().size(), 1u);
        } else {
            EXPECT_TRUE(log.entries().empty());
        }
    }
}

TEST(OversizedData, VideoPlacementListIsRefusedPastItsBound) {
    // The first size is exactly the bound and must be accepted whole; the second is far past it.
    for (size_t n : {plugins::SandboxVideo::kMaxPlacements, size_t{100000}}) {
        SCOPED_TRACE(n);
        json doc = {{"video", {{"placements", json::array()}}}};
        for (size_t i = 0; i < n; ++i) doc["video"]["placements"].push_back("p" + std::to_string(i));
        plugins::SandboxSettings settings;
        std::vector<std::string> errors;
        // This reader reports by throwing rather than through a log, so the message is caught and
        // kept for the checks below.
        try {
            plugins::ReadSandboxSettings(engine::data::Reader(doc, "sandbox"), settings);
        } catch (const engine::data::BadValue& e) {
            errors.push_back(e.what());
        }
        if (n <= plugins::SandboxVideo::kMaxPlacements) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(settings.video.placements.size(), n);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], "sandbox.video.placements lists 100000 entries, more than 256");
            // The list is refused as a whole rather than cut to 256, so the settings still hold
            // the two placements they were constructed with.
            EXPECT_EQ(settings.video.placements.size(), 2u) << "the defaults are kept";
        }
    }
}
