#pragma once
// The playable robots as the character screen shows them, from assets/characters.json:
//   { "players": [ { "name", "model", "colour", "speed", "handling", "acceleration", "aiming", "power",
//                    "cashPrice", "rewardedVideoPrice", "locked" }, ... ] }
// Attributes are clamped to 0..100 and prices below 0 raised to 0, each with a warning. An entry
// that is not an object, or a value of the wrong type, is skipped with an error. A file that cannot
// be read or holds fewer than three robots is refused as a whole (an error) and the built-in
// catalogue, the same three robots the game ships with, is used instead.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "game/menus/PlayerAttributes.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace game {

class CharacterCatalogue {
public:
    static constexpr const char* kFileName = "characters.json";
    static constexpr size_t kMinimumRobots = 3;
    // The character screen shows every robot; a longer list is a broken file, and only this many
    // of its robots are read.
    static constexpr size_t kMaximumRobots = 64;

    struct Entry {
        PlayerAttributes attributes;  // PlayerObject is left for the scene to fill
        std::string model;            // the display model's name (a file in assets/models)
        glm::vec3 colour{0.6f};       // the display model's paint
    };

    static std::vector<Entry> Load(engine::Engine& engine);
    // Empty when the text is refused.
    static std::vector<Entry> Parse(std::string_view text, engine::Log& log);
    static std::vector<Entry> BuiltIn();
};

}  // namespace game
