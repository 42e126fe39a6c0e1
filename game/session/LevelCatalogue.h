#pragma once
// The level catalogue as data: assets/levels/index.json (the order of the levels and the
// game-over reasons) naming one file per level beside it, read when the gameplay scene is built.
// The level files are written by tools/make-levels.py. Each describes what an editor would author
// per level (the spawn point, the objectives with their finish-point boxes, the time allowed, the
// reward brackets, the briefing, the items to place, an optional tutorial; its ground, roads, sky
// and the prefabs placed on it) plus the game-over reasons; the scene builder turns it into scene
// objects and Level_Data records.
//
// A bad file never stops the scene: a file that cannot be read or is not a catalogue gives an
// empty catalogue with an error; a level with a bad value is reported by number and stays in its
// place as an empty level (no objectives, no rewards), so the levels after it keep their numbers.
// Unknown members are reported as warnings, since they are usually misspelt ones.
//
// Format (every member but "spawn" may be left out; a box's position is its centre, a spawn's or
// an item's the point it stands on, headings in degrees about +Y). An entry of "levels" is either
// a file name beside the index ("07-rail-yard.json", no folders) holding one level, or the level
// itself written in place:
//   { "gameOverReasons": [ { "reason": TEXT, "icon": SPRITE PATH } ],
//     "levels": [ FILE NAME | { "name": TEXT,
//                   "spawn": { "position": [x, y, z], "heading": DEGREES },
//                   "isTimeBased": BOOL, "minutes": INT, "seconds": INT,
//                   "giveReward": BOOL,
//                   "rewardLevels": [ { "minTime": PERCENT, "maxTime": PERCENT,
//                                       "rewardInfo": [ { "type": "Coins" | "Other", "amount": INT } ] } ],
//                   "details": TEXT,
//                   "objectives": [ { "instruction": TEXT,
//                                     "finishPoint": { "position": [x, y, z], "size": [x, y, z] } } ],
//                   "items": [ { "name": TEXT, "position": [x, y, z], "heading": DEGREES } ],
//                   "tutorial": [ TEXT, ... ],
//                   "terrain": { "centre": [x, z], "size": [x, z], "colour": [r, g, b],
//                                "hills": [ { "centre": [x, z], "radius": M, "height": M, "top": M } ] },
//                   "roads": [ { "points": [[x, z], ...], "width": M } ],
//                   "sky": { "colour": [r, g, b], "horizon": [r, g, b], "clouds": 0..1, "stars": 0..1,
//                            "ambient": [r, g, b], "lightColour": [r, g, b],
//                            "lightPitch": DEGREES, "lightYaw": DEGREES, "lightIntensity": NUMBER,
//                            "fog": { "colour": [r, g, b], "start": M, "end": M } },
//                   "placements": [ { "prefab": NAME, "name": TEXT, "position": [x, y, z],
//                                     "heading": DEGREES, "values": { ... } } ],
//                   "navigation": { "cellSize": M, "tileSize": CELLS, "agentRadius": M, ... } } ] }
// A placement's "values" are the prefab's own (a building's size, an enemy's route); the prefab
// reads and checks them when the level is built.
#include <optional>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/nav/NavMesh.h"
#include "game/session/Reward_Data.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace game {

class LevelCatalogue {
public:
    static constexpr const char* kFileName = "levels/index.json";
    static constexpr const char* kFolder = "levels/";
    // Longest time a level may allow; keeps minutes * 60 + seconds far from the 32-bit limit.
    static constexpr int kMaxMinutes = 24 * 60;
    static constexpr int kMaxSeconds = 24 * 60 * 60;
    // Bounds that no real catalogue comes near; a larger one is a broken file and would only
    // stall the scene's load.
    static constexpr size_t kMaxLevels = 1000;
    static constexpr size_t kMaxListLength = 10000;  // objectives, objects, items... of one level

    struct Placement {
        glm::vec3 position{0.0f};
        float heading = 0.0f;  // degrees about +Y
    };
    struct Box {
        glm::vec3 position{0.0f};
        glm::vec3 size{1.0f};
    };
    struct Item {
        std::string name;
        Placement spawn;
    };
    struct Objective {
        std::string instruction;
        std::optional<Box> finishPoint;
    };
    // A round hill: `height` over its centre, falling smoothly to the ground at `radius`; a
    // flat top of radius `top` (zero: a rounded summit).
    struct Hill {
        glm::vec2 centre{0.0f};
        float radius = 20.0f;
        float height = 4.0f;
        float top = 0.0f;
    };
    // The ground the level is played on, a rectangle in x, z, with its hills.
    struct Terrain {
        glm::vec2 centre{0.0f};
        glm::vec2 size{0.0f};  // zero: the level has no ground of its own
        glm::vec3 colour{0.25f, 0.26f, 0.28f};
        std::vector<Hill> hills;
        bool Contains(const glm::vec3& p) const {
            return size.x > 0.0f && std::abs(p.x - centre.x) <= size.x * 0.5f &&
                   std::abs(p.z - centre.y) <= size.y * 0.5f;
        }
    };
    struct Road {
        std::vector<glm::vec2> points;  // x, z
        float width = 8.0f;
    };
    struct Sky {
        glm::vec3 colour{0.19f, 0.30f, 0.47f};
        glm::vec3 ambient{0.2f, 0.2f, 0.2f};
        glm::vec3 lightColour{1.0f, 1.0f, 1.0f};
        float lightPitch = 50.0f;  // degrees below the horizon the sun shines from
        float lightYaw = -30.0f;
        float lightIntensity = 1.1f;
        std::optional<glm::vec3> horizon;  // the sky's colour low down; lighter than the top when unset
        float clouds = 0.35f;              // 0 clear .. 1 overcast
        float stars = 0.0f;                // 0 none .. 1 a clear night
        glm::vec3 fogColour{0.5f, 0.55f, 0.6f};
        float fogStart = 0.0f;
        float fogEnd = 0.0f;  // zero: no fog
    };
    struct PrefabPlacement {
        std::string prefab;
        std::string name;  // object name; the prefab's when empty
        glm::vec3 position{0.0f};
        float heading = 0.0f;
        nlohmann::json values = nlohmann::json::object();
        std::string path;  // "levels/07-rail-yard.json: placements[3]", for the prefab's messages
    };
    struct Level {
        std::string name;
        bool malformed = false;  // reported when read; built as an empty level
        Placement spawn;
        bool isTimeBased = false;
        int minutes = 0;
        int seconds = 0;
        bool giveReward = false;
        std::vector<Reward_Data> rewardLevels;
        std::string details;
        std::vector<Objective> objectives;
        std::vector<Item> items;
        std::vector<std::string> tutorial;
        std::optional<Placement> testDrive;  // a parked car anyone may drive (training levels)
        std::string file;  // where it was read from, for messages
        Terrain terrain;
        std::vector<Road> roads;
        Sky sky;
        std::vector<PrefabPlacement> placements;
        // How its navigation mesh is baked, over the engine's defaults (engine/nav/NavMeshSettings.h
        // lists the members); unset: the scene's defaults.
        std::optional<engine::NavMeshBuildSettings> navigation;
    };
    struct Reason {
        std::string reason;
        std::string icon;  // sprite path under Resources, may be empty
    };

    std::vector<Level> levels;
    std::vector<Reason> gameOverReasons;

    // Reads a level file named by the index ("levels/07-rail-yard.json"); nullopt when it cannot.
    using FileReader = std::function<std::optional<std::string>(const std::string& assetName)>;

    // Reads the catalogue text; problems go to `log`, prefixed with `source` (or the level
    // file's name). Level files named in it are read through `readFile`.
    static LevelCatalogue Parse(std::string_view text, engine::Log& log, const std::string& source = kFileName,
                                const FileReader& readFile = {});
    // Reads kFileName from the engine's assets folder.
    static LevelCatalogue Load(engine::Engine& engine);
};

}  // namespace game
