/*
 * Checks how JSON text becomes typed values and how a bad value is reported. ReadLevel parses a
 * text and takes its members in a fixed order; the first bad one throws BadValue, whose message
 * becomes the return value, so an empty string means success. Unknown members take another way,
 * through a warning callback that does not stop the reading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DataReader.h"

using engine::data::BadValue;
using engine::data::Json;
using engine::data::Reader;

namespace {

struct Level {
    int minutes = 0;
    float heading = 0;
    glm::vec3 spawn{};
    std::string kind;
    std::vector<std::string> tips;
};

// Reads a small level the way the game's files are read; "" or the first bad value.
std::string ReadLevel(const char* text, Level& out, std::vector<std::string>* warnings = nullptr) {
    try {
        const Json j = engine::data::Parse(text);
        // Warnings go to the caller's list when one is given and are dropped otherwise, so the
        // error table need not deal with them.
        Reader r(j, "level 2", [&](const std::string& w) {
            if (warnings) warnings->push_back(w);
        });
        // "parts" has to be listed even though Level keeps nothing from it, or a text with parts
        // would also give a warning.
        r.AllowOnly({"minutes", "heading", "spawn", "kind", "tips", "parts"});
        out.minutes = r.Int("minutes", 0, 0, 59);
        out.heading = r.Float("heading", 0);
        // The last argument decides whether the three numbers must be positive: a position of [0,
        // 0, 0] passes here, while a part's size of [1, 0, 1] is refused.
        out.spawn = r.Object("spawn").Vec3("position", false);
        out.kind = r.Choice<std::string>("kind", "plain", {{"race", "race"}, {"hunt", "hunt"}});
        out.tips = r.TextList("tips");
        r.EachObject("parts", [](const Reader& p) { p.Vec3("size", true); });
    } catch (const BadValue& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(DataReader, NamesTheFirstBadValueByItsPath) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The reading order decides which error shows: {"heading": "north"} has no spawn either, but
    // heading is read first and is the one named.
    const Case cases[] = {
        {R"({"spawn": {"position": [1, 2, 3]}})", ""},
        {"{ nope", "not valid JSON"},
        {"[1]", "level 2 must be an object"},
        {"{}", "level 2.spawn is missing"},
        {R"({"spawn": 3})", "level 2.spawn must be an object"},
        {R"({"spawn": {"position": [1, 2]}})", "level 2.spawn.position must be a list of three numbers"},
        {R"({"spawn": {"position": [1, 2, 1e9]}})", "level 2.spawn.position is out of range"},
        {R"({"minutes": 60, "spawn": {}})", "level 2.minutes must be a whole number from 0 to 59"},
        {R"({"minutes": 1.5, "spawn": {}})", "level 2.minutes must be a whole number from 0 to 59"},
        {R"({"heading": "north"})", "level 2.heading must be a number from -1000000 to 1000000"},
        {R"({"spawn": {"position": [0, 0, 0]}, "kind": "chase"})", "level 2.kind must be one of \"race\", \"hunt\""},
        {R"({"spawn": {"position": [0, 0, 0]}, "tips": ["a", 4]})", "level 2.tips[1] must be a text that is not empty"},
        {R"({"spawn": {"position": [0, 0, 0]}, "parts": [{"size": [1, 1, 1]}, {"size": [1, 0, 1]}]})",
         "level 2.parts[1].size must be a list of three positive numbers"},
        // Two bad values: only the first is named.
        {R"({"minutes": -1, "spawn": 3})", "level 2.minutes must be a whole number from 0 to 59"},
    };
    for (const Case& c : cases) {
        // A fresh level for each text, so values read before one error cannot leak into the next
        // case.
        Level level;
        EXPECT_EQ(ReadLevel(c.text, level), c.error) << c.text;
    }
}

TEST(DataReader, ReadsGoodValuesAndOnlyWarnsOfUnknownMembers) {
    Level level;
    std::vector<std::string> warnings;
    EXPECT_EQ(ReadLevel(R"({"minutes": 4, "heading": -90.5, "spawn": {"position": [1, 2, 3], "tilt": 1},
                            "kind": "hunt", "tips": ["jump"], "colour": "red", "comment": "for authors"})",
                        level, &warnings),
              "");
    EXPECT_EQ(level.minutes, 4);
    EXPECT_FLOAT_EQ(level.heading, -90.5f);
    EXPECT_EQ(level.spawn, glm::vec3(1, 2, 3));
    EXPECT_EQ(level.kind, "hunt");
    EXPECT_EQ(level.tips, std::vector<std::string>{"jump"});
    // The nested object was not asked to check its members, so only the top level warns.
    EXPECT_EQ(warnings, std::vector<std::string>{"level 2.colour is not a known member; ignored"});
    // The full message joins three parts: the file, the error's own path and reason, and what
    // happens instead.
    const BadValue bad("level 2.minutes must be a whole number from 0 to 59");
    EXPECT_EQ(engine::data::DataError("levels.json", bad, "level 2 is built empty"),
              "levels.json: level 2.minutes must be a whole number from 0 to 59; level 2 is built empty");
}
