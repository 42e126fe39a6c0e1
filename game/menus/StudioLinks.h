#pragma once
// The outside links the menus open, kept as settings in assets/links.json:
//   { "moreGames": ..., "privacy": ..., "terms": ..., "rateApp": ... }
// A missing file or key is logged as an error and leaves that link empty; an empty link is
// never handed to the system.
#include <string>
#include <string_view>

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace game {

struct StudioLinks {
    static constexpr const char* kFileName = "links.json";

    std::string moreGames;  // the store's page of the studio's games
    std::string privacy;
    std::string terms;
    std::string rateApp;  // the game's own store page, where players rate it

    static StudioLinks Load(engine::Engine& engine);
    static StudioLinks Parse(std::string_view text, engine::Log& log);
};

}  // namespace game
