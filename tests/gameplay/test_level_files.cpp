// The shipped level files, and how a level of its own file reports what is wrong with it.
#include "GameplayFixture.h"
#include "game/session/LevelCatalogue.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/nav/NavMesh.h"
#include "game/actors/EnemyPrefabs.h"
#include "game/actors/LevelLayout.h"
#include "game/actors/ScenePrefabs.h"
#include "game/actors/Terrain.h"

#include <array>
#include <set>
#include <tuple>

using game::LevelCatalogue;
using gameplaytest::GameplayTest;
using gameplaytest::json;
using gameplaytest::Level;

namespace {

// Checks level loading from three sides: the shipped files as they are, small files written by a
// test to see how each member or mistake is read, and whole levels built into objects and a
// navigation mesh. Every test loads through LevelCatalogue::Load and then looks at the returned
// levels and at the engine's log, which counts as part of the result. A test that writes its own
// levels must name the index entries with UseLevels, and write any file they refer to, before it
// loads. Log entries add up over a test, so the loops that check one case or level at a time clear
// the log first.
struct LevelFilesTest : GameplayTest {
    // Counts the entries of exactly this severity, not of this one and worse, among all that the
    // log holds since it was last cleared. Each comparison adds 0 or 1.
    int Count(engine::LogLevel level) const {
        int n = 0;
        for (auto& entry : e->log().entries()) n += entry.level == level;
        return n;
    }
    // The text is written as it stands, so a test can store broken JSON. A failed ASSERT leaves
    // only this helper, not the test that called it; the caller goes on and loads without the
    // file.
    void WriteLevelFile(const std::string& name, const std::string& text) {
        ASSERT_TRUE(engine::files::WriteAtomic(engine::files::Join(assets, "levels/" + name), text));
    }
};

}  // namespace

TEST_F(LevelFilesTest, EveryShippedLevelLoadsCleanlyAndItsPointsLieOnItsGround) {
    LevelCatalogue c = LevelCatalogue::Load(*e);
    // Relies on the severities being ordered: anything from Warning upwards fails, with its text
    // in the message.
    for (auto& entry : e->log().entries())
        EXPECT_LT(entry.level, engine::LogLevel::Warning) << entry.text;
    // The number of shipped levels is fixed here, in the count of distinct files below and in the
    // navigation mesh test; adding a level means changing all three.
    ASSERT_EQ(c.levels.size(), 15u);
    // Colours are compared as exact floats, so levels with the same sky count once.
    std::set<std::tuple<float, float, float>> skies;
    std::set<std::string> files;
    for (size_t i = 0; i < c.levels.size(); ++i) {
        const auto& level = c.levels[i];
        SCOPED_TRACE(level.file);
        EXPECT_FALSE(level.malformed);
        // A search that may only match at position 0, which makes it a test for the prefix.
        EXPECT_EQ(level.file.rfind("levels/", 0), 0u);
        files.insert(level.file);
        // An ASSERT in the loop ends the whole test, so the levels after a failing one are not
        // looked at.
        ASSERT_GT(level.terrain.size.x, 0.0f);
        EXPECT_TRUE(level.terrain.Contains(level.spawn.position));
        for (auto& o : level.objectives)
            if (o.finishPoint) {
                EXPECT_TRUE(level.terrain.Contains(o.finishPoint->position)) << o.instruction;
            }
        EXPECT_FALSE(level.roads.empty());
        EXPECT_FALSE(level.placements.empty());
        for (auto& p : level.placements) {
            EXPECT_FALSE(p.prefab.empty());
            EXPECT_TRUE(p.values.is_object());
            EXPECT_TRUE(level.terrain.Contains(p.position)) << p.name;
        }
        // Only the sky's main colour goes in; levels that differ just in fog or light count as the
        // same sky.
        skies.insert({level.sky.colour.r, level.sky.colour.g, level.sky.colour.b});
    }
    // Two index entries naming one file would leave 14 here although 15 levels were loaded.
    EXPECT_EQ(files.size(), 15u);
    EXPECT_GE(skies.size(), 5u) << "the levels are to look like different times and weathers";
}

TEST_F(LevelFilesTest, ALevelFileIsReadWithEveryLayoutMember) {
    UseLevels({"01-docks.json"});
    WriteLevelFile("01-docks.json", R"({
      "name": "Docks", "spawn": { "position": [1, 0, 2] },
      "terrain": { "centre": [0, 10], "size": [40, 60], "colour": [0.1, 0.2, 0.3],
                   "hills": [ { "centre": [-10, 25], "radius": 12, "height": 3.5, "top": 2 },
                              { "centre": [10, 0], "radius": 8 } ] },
      "roads": [ { "points": [[0, 0], [0, 20], [10, 30]], "width": 6 } ],
      "sky": { "colour": [0.9, 0.5, 0.3], "ambient": [0.2, 0.1, 0.1], "lightColour": [1, 0.6, 0.4],
               "lightPitch": 12, "lightYaw": 100, "lightIntensity": 0.8,
               "fog": { "colour": [0.7, 0.4, 0.3], "start": 20, "end": 90 } },
      "placements": [ { "prefab": "Building", "name": "Office", "position": [5, 0, 5], "heading": 90,
                        "values": { "height": 12 } },
                      { "prefab": "CrateStack", "position": [-5, 0, 5] } ] })");
    LevelCatalogue c = LevelCatalogue::Load(*e);
    // Warnings count too: a member that the loader did not know would be reported as one and fail
    // here, even if every value below were right.
    EXPECT_EQ(Count(engine::LogLevel::Error) + Count(engine::LogLevel::Warning), 0);
    ASSERT_EQ(c.levels.size(), 1u);
    const auto& l = c.levels[0];
    EXPECT_EQ(l.file, "levels/01-docks.json");
    EXPECT_EQ(l.name, "Docks");
    EXPECT_EQ(l.terrain.centre, glm::vec2(0, 10));
    EXPECT_EQ(l.terrain.size, glm::vec2(40, 60));
    // The ground reaches half its size to each side of its centre: x from -20 to 20, z from 10 -
    // 30 = -20 to 10 + 30 = 40. So (19, 39) is just inside and z = 41 just outside.
    EXPECT_TRUE(l.terrain.Contains({19, 0, 39}));
    EXPECT_FALSE(l.terrain.Contains({0, 0, 41}));
    ASSERT_EQ(l.terrain.hills.size(), 2u);
    EXPECT_EQ(l.terrain.hills[0].centre, glm::vec2(-10, 25));
    EXPECT_FLOAT_EQ(l.terrain.hills[0].radius, 12);
    EXPECT_FLOAT_EQ(l.terrain.hills[0].height, 3.5f);
    EXPECT_FLOAT_EQ(l.terrain.hills[0].top, 2);
    EXPECT_FLOAT_EQ(l.terrain.hills[1].height, 4);  // the defaults
    EXPECT_FLOAT_EQ(l.terrain.hills[1].top, 0);
    ASSERT_EQ(l.roads.size(), 1u);
    EXPECT_EQ(l.roads[0].points.size(), 3u);
    EXPECT_FLOAT_EQ(l.roads[0].width, 6);
    EXPECT_FLOAT_EQ(l.sky.lightPitch, 12);
    EXPECT_FLOAT_EQ(l.sky.fogEnd, 90);
    EXPECT_EQ(l.sky.lightColour, glm::vec3(1, 0.6f, 0.4f));
    ASSERT_EQ(l.placements.size(), 2u);
    EXPECT_EQ(l.placements[0].name, "Office");
    EXPECT_FLOAT_EQ(l.placements[0].heading, 90);
    EXPECT_EQ(l.placements[0].values["height"], 12);
    // The path is the file and the placement's index from zero. Messages about a placement begin
    // with it, as the placement test below expects.
    EXPECT_EQ(l.placements[0].path, "levels/01-docks.json: placements[0]");
    // The second placement gives no values, which reads as empty and not as an error.
    EXPECT_TRUE(l.placements[1].values.empty());
}

// A broken level file empties that level only, and the message names the file and the value.
TEST_F(LevelFilesTest, ABrokenLevelFileIsReportedByItsPath) {
    struct Case {
        const char* entry;  // the index's first entry
        const char* text;   // the file's text, when one is written
        const char* error;
    };
    // The first three cases are refused for the index entry itself: a way out of the folder, a
    // subfolder, a wrong extension. The fourth names a good file that is not there, the fifth is
    // not JSON, and the rest are valid JSON with one missing or bad member each. Some expected
    // texts are only a part of the message, as the second case shows by leaving out the index's
    // name and the ending that the first spells out.
    const Case cases[] = {
        {"../settings.json", nullptr,
         "levels/index.json: levels[0] must be the name of a .json file beside the index; level 1 is built empty"},
        {"sub/01-a.json", nullptr, "levels[0] must be the name of a .json file beside the index"},
        {"01-a.txt", nullptr, "levels[0] must be the name of a .json file beside the index"},
        {"01-a.json", nullptr, "levels/01-a.json: cannot be read; level 1 is built empty"},
        {"01-a.json", "{ nope", "levels/01-a.json: not valid JSON; level 1 is built empty"},
        {"01-a.json", R"({ "name": "A" })", "levels/01-a.json: spawn is missing; level 1 is built empty"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "sky": { "fog": { "start": 50, "end": 10 } } })",
         "levels/01-a.json: sky.fog.end must be beyond start; level 1 is built empty"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "sky": { "colour": [2, 0, 0] } })",
         "levels/01-a.json: sky.colour must be a colour of three numbers from 0 to 1"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "terrain": { "centre": [0, 0], "size": [0, 5] } })",
         "levels/01-a.json: terrain.size must be above zero"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "terrain": { "centre": [0, 0], "size": [50, 50],
           "hills": [ { "centre": [0, 0], "radius": 10, "top": 10 } ] } })",
         "levels/01-a.json: terrain.hills[0].top must be less than the radius; level 1 is built empty"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "terrain": { "centre": [0, 0], "size": [50, 50],
           "hills": [ { "centre": [0], "radius": 10 } ] } })",
         "levels/01-a.json: terrain.hills[0].centre must be a list of two numbers"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "terrain": { "centre": [0, 0], "size": [50, 50],
           "hills": [ { "centre": [0, 0], "height": -2 } ] } })",
         "levels/01-a.json: terrain.hills[0].height must be"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "roads": [ { "points": [[0, 0]] } ] })",
         "levels/01-a.json: roads[0].points must hold at least two points"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "placements": [ { "position": [0, 0, 0] } ] })",
         "levels/01-a.json: placements[0].prefab"},
        {"01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "placements": [ { "prefab": "Ramp",
           "position": [0, 0, 0], "values": [1] } ] })",
         "levels/01-a.json: placements[0].values must be an object"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.entry) + " " + (k.text ? k.text : "(no file)"));
        // Without this the errors of earlier cases would be counted again and the check for
        // exactly one would fail from the second case on.
        e->log().Clear();
        // The second entry is a good level written straight into the index; it shows that the
        // damage stays with the first.
        UseLevels({k.entry, Level({{"details", "second"}})});
        // Takes away the file of the case before, which a case without a text would otherwise find
        // and read. Removing a file that does not exist is no error.
        std::filesystem::remove(engine::files::Join(assets, "levels/01-a.json"));
        if (k.text) WriteLevelFile("01-a.json", k.text);
        LevelCatalogue c = LevelCatalogue::Load(*e);
        EXPECT_TRUE(Logged(engine::LogLevel::Error, k.error));
        // One mistake gives one error, with no further complaints following from it.
        EXPECT_EQ(Count(engine::LogLevel::Error), 1);
        // The broken level keeps its place in the list, so the levels after it keep their numbers.
        ASSERT_EQ(c.levels.size(), 2u);
        EXPECT_TRUE(c.levels[0].malformed);
        EXPECT_FALSE(c.levels[1].malformed);
        EXPECT_EQ(c.levels[1].details, "second");
    }
}

// The misspelt member is "color" for "colour". Unlike the mistakes above, it leaves the level
// usable.
TEST_F(LevelFilesTest, AnUnknownMemberOfALevelFileIsAWarningNamingTheFile) {
    UseLevels({"01-a.json"});
    WriteLevelFile("01-a.json", R"({ "spawn": { "position": [0, 0, 0] }, "sky": { "color": [1, 0, 0] } })");
    LevelCatalogue c = LevelCatalogue::Load(*e);
    ASSERT_EQ(c.levels.size(), 1u);
    EXPECT_FALSE(c.levels[0].malformed);
    EXPECT_TRUE(Logged(engine::LogLevel::Warning, "levels/01-a.json: sky.color is not a known member; ignored"));
}

// A level's placements become objects; a bad one is reported by its path and skipped.
TEST_F(LevelFilesTest, PlacementsBuildTheirPrefabsAndABadOneIsSkippedWithOneLine) {
    // The index in this list is the one the messages below name: 0 and 1 are good, 2 and 3 name
    // prefabs that are not registered here, 4 has a value out of range and 5 a misspelt one.
    json placements = json::array({
        {{"prefab", "Building"}, {"name", "Office"}, {"position", {10, 0, 10}}, {"values", {{"height", 12}}}},
        {{"prefab", "CrateStack"}, {"position", {-5, 0, 5}}, {"values", {{"columns", 3}, {"rows", 1}, {"layers", 2}}}},
        {{"prefab", "Windmill"}, {"position", {0, 0, 30}}},
        {{"prefab", "EnemyCar"}, {"position", {0, 0, 40}}},
        {{"prefab", "Ramp"}, {"name", "BadRamp"}, {"position", {0, 0, 20}}, {"values", {{"height", -1}}}},
        {{"prefab", "Bridge"}, {"position", {0, 0, 50}}, {"values", {{"lenght", 10}}}},
    });
    // The level stands in the index instead of a file of its own, so its messages begin with
    // "levels/index.json: level 1". Levels are numbered from one there, placements from zero.
    UseLevels({Level({{"terrain", {{"centre", {0, 20}}, {"size", {80, 100}}}},
                      {"roads", {{{"points", {{0, 0}, {0, 40}}}}}},
                      {"sky", {{"colour", {0.9, 0.5, 0.3}}}},
                      {"placements", placements}})});
    LevelCatalogue c = LevelCatalogue::Load(*e);
    ASSERT_EQ(c.levels.size(), 1u);
    // Only the scenery is registered in this test. That is why EnemyCar, an actor's name, is
    // expected as not found too, but as a warning where the made-up Windmill is an error.
    game::prefabs::RegisterScenery();
    for (const auto& p : c.levels[0].placements) game::prefabs::Build(*e, nullptr, p);
    engine::GameObject* office = Any("Office");
    ASSERT_NE(office, nullptr);
    EXPECT_EQ(office->transform()->position(), glm::vec3(10, 0, 10));
    engine::GameObject* walls = office->transform()->Find("Walls") ? office->transform()->Find("Walls")->gameObject() : nullptr;
    ASSERT_NE(walls, nullptr);
    // Only the height of 12 was given; the width and depth of 10 are the building's defaults.
    // InFootprint and Corners below fall back on the same 10 and must change along with them.
    EXPECT_EQ(walls->GetComponent<engine::MeshFilter>()->size, glm::vec3(10, 12, 10));
    ASSERT_NE(walls->GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(walls->GetComponent<engine::BoxCollider>()->size(), glm::vec3(10, 12, 10));
    ASSERT_NE(Any("CrateStack"), nullptr);
    // 3 columns x 1 row x 2 layers = 6 crates, plus one child for the collider.
    EXPECT_EQ(Any("CrateStack")->transform()->childCount(), 7);  // six crates and their collider
    EXPECT_NE(Any("Bridge"), nullptr);  // a misspelt value is a warning; the defaults stand
    EXPECT_EQ(Any("BadRamp"), nullptr);
    EXPECT_TRUE(Logged(engine::LogLevel::Error,
                       "levels/index.json: level 1.placements[2]: no prefab is called \"Windmill\"; it is not placed"));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                       "levels/index.json: level 1.placements[3]: no prefab is called \"EnemyCar\"; it is not placed"));
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "levels/index.json: level 1.placements[4].values.height must be"));
    EXPECT_TRUE(Logged(engine::LogLevel::Warning,
                       "levels/index.json: level 1.placements[5].values.lenght is not a known member; ignored"));
    // Counts only errors whose text starts with "levels/", so errors from elsewhere in the engine
    // do not matter. The two are the Windmill and the ramp of negative height.
    int levelErrors = 0;
    for (auto& entry : e->log().entries())
        levelErrors += entry.level == engine::LogLevel::Error && entry.text.rfind("levels/", 0) == 0;
    EXPECT_EQ(levelErrors, 2);
}

namespace {

// Destructible actors: each calls TaskComplete once when destroyed.
bool IsDestructible(const std::string& prefab) {
    // The list is kept by hand. A new prefab that completes a task must be added, or the objective
    // count at the end of the playability test no longer adds up.
    return prefab == "EnemyRobot" || prefab == "EnemyCar" || prefab == "FlyingCar" || prefab == "Target";
}

// Whether the point lies inside the rectangle of a placement (width across, depth along, turned
// by its heading) grown by `margin`.
bool InFootprint(const LevelCatalogue::PrefabPlacement& p, glm::vec2 point, float margin) {
    // The point's second component is the world's z. For a building at (5, 5) with heading 90,
    // width 10 and depth 20, the point (12, 5) gives d = (7, 0), so lx = 0 and lz = 7: inside,
    // since the depth reaches 10 that way. Without the turn, 7 would lie beyond the half width of
    // 5.
    const float width = p.values.value("width", 10.0f), depth = p.values.value("depth", 10.0f);
    const float h = glm::radians(p.heading);
    const glm::vec2 d = point - glm::vec2(p.position.x, p.position.z);
    // Into the placement's own axes: its local +x is (cos h, -sin h) in x, z; +z is (sin h, cos h).
    const float lx = d.x * std::cos(h) - d.y * std::sin(h), lz = d.x * std::sin(h) + d.y * std::cos(h);
    // The margin widens the rectangle on all sides and leaves its corners square. A point exactly
    // on the edge is outside.
    return std::abs(lx) < width * 0.5f + margin && std::abs(lz) < depth * 0.5f + margin;
}

// The corners of a placement's rectangle, drawn in by `inset` so a corner on the edge itself
// reads as inside.
std::array<glm::vec3, 4> Corners(const LevelCatalogue::PrefabPlacement& p, float inset) {
    const float hw = p.values.value("width", 10.0f) * 0.5f - inset, hd = p.values.value("depth", 10.0f) * 0.5f - inset;
    const float h = glm::radians(p.heading);
    // The same two axes as in InFootprint, here in world coordinates. With a heading of 90, across
    // is (0, 0, -1) and along is (1, 0, 0).
    const glm::vec3 across(std::cos(h), 0.0f, -std::sin(h)), along(std::sin(h), 0.0f, std::cos(h));
    return {p.position + across * hw + along * hd, p.position + across * hw - along * hd,
            p.position - across * hw + along * hd, p.position - across * hw - along * hd};
}

}  // namespace

// Every shipped level builds without a complaint, can be walked from its spawn to every finish
// point over its navigation mesh, keeps its buildings off its roads and inside its edges, has its
// enemies' routes on the mesh and as many objectives as there are things to complete.
TEST_F(LevelFilesTest, EveryShippedLevelIsPlayableOnItsNavigationMesh) {
    LevelCatalogue c = LevelCatalogue::Load(*e);
    ASSERT_EQ(c.levels.size(), 15u);
    // Unregistered enemies would be reported as warnings while the level is built, and no warning
    // is allowed below.
    game::prefabs::RegisterEnemies();
    for (size_t i = 0; i < c.levels.size(); ++i) {
        const auto& level = c.levels[i];
        SCOPED_TRACE(level.file);
        // Drops the messages of the load and of the level before, so that what is found next
        // belongs to this level's build.
        e->log().Clear();
        engine::GameObject* root = e->CreateGameObject("Level");
        game::layout::Build(*e, root, level);
        for (auto& entry : e->log().entries()) EXPECT_LT(entry.level, engine::LogLevel::Warning) << entry.text;
        e->Destroy(root);

        std::string error;
        // The mesh is made from the level's data and not from the objects in the scene, so the
        // built level can be destroyed first.
        auto mesh = engine::NavMesh::Build(game::layout::NavSources(level),
                                           game::layout::NavSettings(level, engine::NavMeshBuildSettings{}), &error);
        ASSERT_TRUE(mesh) << error;
        // The second condition holds the sideways distance under 1 whatever the reach. A larger
        // reach therefore allows for a difference in height, not for a point beside the mesh.
        auto onMesh = [&](const glm::vec3& p, float reach) {
            engine::NavMeshHit hit;
            return mesh->SamplePosition(p, hit, reach) && glm::distance(glm::vec2(hit.position.x, hit.position.z),
                                                                          glm::vec2(p.x, p.z)) < 1.0f;
        };
        EXPECT_TRUE(onMesh(level.spawn.position, 1.0f)) << "spawn";
        int finishPoints = 0;
        for (const auto& o : level.objectives) {
            // A destroyed actor completes whichever objective is current: one listed after a
            // finish point would switch that point off unreached and leave the level unfinishable.
            if (!o.finishPoint) {
                // Objectives are walked in their listed order, so a count above zero means that a
                // finish point came earlier.
                EXPECT_EQ(finishPoints, 0) << o.instruction << " comes after a finish point";
                continue;
            }
            ++finishPoints;
            // The box's floor: what the player stands on to enter it.
            const glm::vec3 floor = o.finishPoint->position - glm::vec3(0, o.finishPoint->size.y * 0.5f, 0);
            EXPECT_TRUE(onMesh(floor, 1.5f)) << o.instruction;
            engine::NavMeshPath path;
            // A path being found is not enough; its status must also be Complete, so that it leads
            // all the way to the floor.
            EXPECT_TRUE(mesh->CalculatePath(level.spawn.position, floor, path) &&
                        path.status == engine::NavMeshPathStatus::Complete)
                << o.instruction << " cannot be reached from the spawn";
        }

        int destructible = 0;
        for (const auto& p : level.placements) {
            SCOPED_TRACE(p.path);
            destructible += IsDestructible(p.prefab);
            // Having an AttackRange is what marks a placement as armed here, whatever its prefab.
            if (p.values.contains("AttackRange")) {
                // The player is not under fire where the level starts.
                const float reach = p.values["AttackRange"].get<float>();
                // Measured on the ground plane alone: a flying enemy is as near as the point below
                // it.
                auto outOfReach = [&](glm::vec3 at) {
                    return glm::distance(glm::vec2(at.x, at.z), glm::vec2(level.spawn.position.x, level.spawn.position.z)) > reach;
                };
                EXPECT_TRUE(outOfReach(p.position)) << p.name << " reaches the spawn";
                // A placement without a route gets an empty list and the loop does nothing.
                for (const auto& point : p.values.value("route", nlohmann::json::array()))
                    EXPECT_TRUE(outOfReach({point[0].get<float>(), 0.0f, point[2].get<float>()}))
                        << p.name << "'s route comes within reach of the spawn";
            }
            if (p.values.contains("route"))
                for (const auto& point : p.values["route"]) {
                    const glm::vec3 at(point[0].get<float>(), point[1].get<float>(), point[2].get<float>());
                    // A flying car's route is in the air: its ground point must be on the mesh.
                    const float ground = game::terrain::HeightAt(level, {at.x, at.z});
                    EXPECT_TRUE(onMesh(p.prefab == "FlyingCar" ? glm::vec3(at.x, ground, at.z) : at, 1.5f))
                        << "route point " << point.dump();
                    if (p.prefab != "FlyingCar") {
                        // A route on the ground has to carry the height of the hill it crosses; y
                        // = 0 is right only where the ground is at 0.
                        EXPECT_NEAR(at.y, ground, 0.02f) << "route point " << point.dump() << " is off the ground";
                    }
                }
            // What follows is for buildings only. The checks on range and route must stay above
            // this line, or they would be skipped for every enemy.
            if (p.prefab != "Building") continue;
            for (const glm::vec3& corner : Corners(p, 0.01f))
                EXPECT_TRUE(level.terrain.Contains(corner))
                    << p.name << " reaches past the level's edge at (" << corner.x << ", " << corner.z << ")";
            for (const auto& road : level.roads)
                for (size_t k = 0; k + 1 < road.points.size(); ++k) {
                    const glm::vec2 a = road.points[k], b = road.points[k + 1];
                    // Samples the stretch at less than half a unit apart: a length of 20 gives 41
                    // steps of about 0.49. The added 1 also keeps the division below from being by
                    // zero when both ends coincide.
                    const int steps = static_cast<int>(glm::distance(a, b) / 0.5f) + 1;
                    // The margin is half the road's width, so a building that reaches over the
                    // road's edge is found from the centre line.
                    for (int s = 0; s <= steps; ++s)
                        if (InFootprint(p, glm::mix(a, b, float(s) / float(steps)), road.width * 0.5f)) {
                            ADD_FAILURE() << p.name << " stands on road " << k;
                            // Ends the sampling of this stretch, so that it is reported once and
                            // not at every sample inside the building.
                            s = steps;
                        }
                }
        }
        const int tutorial = level.tutorial.empty() ? 0 : 1;
        // Each objective must have exactly one thing that completes it. One finish point, five
        // destructible actors and a tutorial need seven objectives; with more the level could not
        // be finished, with fewer some would have nothing to complete.
        EXPECT_EQ(static_cast<int>(level.objectives.size()), finishPoints + destructible + tutorial)
            << "objectives, finish points, destructible actors, tutorial";
        EXPECT_GE(destructible, 1) << "every level has something to fight";
    }
}
