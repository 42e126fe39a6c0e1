#pragma once
// The level catalogue as data: assets/levels.json, read when the gameplay scene is built. The
// file describes what an editor would author per level (the objects that belong to it, the spawn
// point, the objectives with their finish-point boxes, the time allowed, the reward brackets, the
// briefing, the items to place, an optional tutorial) plus the game-over reasons; the scene
// builder turns it into scene objects and Level_Data records.
//
// A bad file never stops the scene: a file that cannot be read or is not a catalogue gives an
// empty catalogue with an error; a level with a bad value is reported by number and stays in its
// place as an empty level (no objectives, no rewards), so the levels after it keep their numbers.
// Unknown members are reported as warnings, since they are usually misspelt ones.
//
// Format (every member but "spawn" may be left out; a box's position is its centre, a spawn's or
// an item's the point it stands on, headings in degrees about +Y):
//   { "gameOverReasons": [ { "reason": TEXT, "icon": SPRITE PATH } ],
//     "levels": [ { "name": TEXT,
//                   "spawn": { "position": [x, y, z], "heading": DEGREES },
//                   "isTimeBased": BOOL, "minutes": INT, "seconds": INT,
//                   "giveReward": BOOL,
//                   "rewardLevels": [ { "minTime": PERCENT, "maxTime": PERCENT,
//                                       "rewardInfo": [ { "type": "Coins" | "Other", "amount": INT } ] } ],
//                   "details": TEXT,
//                   "objectives": [ { "instruction": TEXT,
//                                     "finishPoint": { "position": [x, y, z], "size": [x, y, z] } } ],
//                   "objects": [ { "name": TEXT, "position": [x, y, z], "size": [x, y, z] } ],
//                   "items": [ { "name": TEXT, "position": [x, y, z], "heading": DEGREES } ],
//                   "tutorial": [ TEXT, ... ] } ] }
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "game/session/Reward_Data.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace game {

class LevelCatalogue {
public:
    static constexpr const char* kFileName = "levels.json";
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
    struct Scenery {
        std::string name;
        Box box;
    };
    struct Item {
        std::string name;
        Placement spawn;
    };
    struct Objective {
        std::string instruction;
        std::optional<Box> finishPoint;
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
        std::vector<Scenery> objects;
        std::vector<Item> items;
        std::vector<std::string> tutorial;
        std::optional<Placement> testDrive;  // a parked car anyone may drive (training levels)
    };
    struct Reason {
        std::string reason;
        std::string icon;  // sprite path under Resources, may be empty
    };

    std::vector<Level> levels;
    std::vector<Reason> gameOverReasons;

    // Reads the catalogue text; problems go to `log`, prefixed with `source`.
    static LevelCatalogue Parse(std::string_view text, engine::Log& log, const std::string& source = kFileName);
    // Reads kFileName from the engine's assets folder.
    static LevelCatalogue Load(engine::Engine& engine);
};

}  // namespace game
