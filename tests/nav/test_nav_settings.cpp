// Navigation settings read from a data file's "navigation" object: members override the given
// settings, and a bad one stops the read with its path and the allowed range.
#include <gtest/gtest.h>

#include "engine/nav/NavMeshSettings.h"

using namespace engine;

namespace {

TEST(NavSettings, MembersOverrideTheGivenSettingsAndTheRestStay) {
    const auto j = data::Parse(R"({"cellSize": 0.4, "tileSize": 128, "agentRadius": 0.8, "partition": "monotone",
                                   "agentMaxClimb": 0.5})");
    // One value here is overridden by the data (tileSize, 32 to 128) and one is absent from it
    // (agentHeight, which stays 3), so both ways of merging are seen.
    NavMeshBuildSettings base;
    base.agentHeight = 3.0f;
    base.tileSize = 32;
    const NavMeshBuildSettings s = ReadNavMeshSettings(data::Reader(j, "level 4.navigation"), base);
    EXPECT_FLOAT_EQ(s.cellSize, 0.4f);
    EXPECT_EQ(s.tileSize, 128);
    EXPECT_FLOAT_EQ(s.agentRadius, 0.8f);
    EXPECT_FLOAT_EQ(s.agentMaxClimb, 0.5f);
    EXPECT_EQ(s.partition, NavMeshBuildSettings::Partition::Monotone);
    EXPECT_FLOAT_EQ(s.agentHeight, 3.0f);
    EXPECT_FLOAT_EQ(s.cellHeight, base.cellHeight);
    EXPECT_FLOAT_EQ(s.agentMaxSlope, base.agentMaxSlope);

    // What a level reads is what it bakes with: a coarser cell makes fewer, larger tiles.
    NavMeshSources ground;
    ground.AddBox({0, -0.5f, 0}, {60, 1, 60});
    auto fine = NavMesh::Build(ground, base);
    auto coarse = NavMesh::Build(ground, s);
    ASSERT_TRUE(fine && coarse);
    // A tile's side is tileSize times cellSize: 128 x 0.4 = 51.2 m for the settings read, against
    // 32 x 0.25 = 8 m for the base.
    EXPECT_LT(coarse->tileCount(), fine->tileCount());
    EXPECT_FLOAT_EQ(coarse->settings().cellSize, 0.4f);
}

TEST(NavSettings, ABadMemberIsNamedByItsPath) {
    // The error is only a part of the expected message. Where it ends at "must be", the wording of
    // the range is left free, but the member's path must still be right.
    struct Case {
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {R"({"cellSize": 0})", "level 4.navigation.cellSize must be a number from 0.05 to 4"},
        {R"({"cellSize": "fine"})", "level 4.navigation.cellSize must be a number"},
        {R"({"tileSize": 8})", "level 4.navigation.tileSize must be"},
        {R"({"tileSize": 64.5})", "level 4.navigation.tileSize must be"},
        {R"({"agentMaxSlope": 90})", "level 4.navigation.agentMaxSlope must be a number from 0 to 89"},
        {R"({"agentHeight": -1})", "level 4.navigation.agentHeight must be"},
        {R"({"partition": "quick"})", "level 4.navigation.partition must be one of \"watershed\", \"monotone\""},
        {R"([0.5])", "level 4.navigation must be an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto j = data::Parse(c.json);
        try {
            ReadNavMeshSettings(data::Reader(j, "level 4.navigation"), {});
            // Reached only when no exception was thrown, so settings accepted by mistake count as
            // a failure.
            ADD_FAILURE() << "read without complaint";
        } catch (const data::BadValue& bad) {
            EXPECT_NE(std::string(bad.what()).find(c.error), std::string::npos) << bad.what();
        }
    }
}

TEST(NavSettings, AnUnknownMemberIsAWarningOnly) {
    const auto j = data::Parse(R"({"cellSize": 0.5, "voxels": 3})");
    std::vector<std::string> warnings;
    // The reader's third argument receives the warnings. The read goes on after one, and the known
    // member beside the unknown one still takes effect.
    const NavMeshBuildSettings s = ReadNavMeshSettings(
        data::Reader(j, "level 2.navigation", [&](const std::string& w) { warnings.push_back(w); }), {});
    EXPECT_FLOAT_EQ(s.cellSize, 0.5f);
    // The count is asserted before the first entry is used, as an empty list would make that
    // access invalid.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("level 2.navigation.voxels"), std::string::npos) << warnings[0];
}

}  // namespace
