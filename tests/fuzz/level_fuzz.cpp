// Arbitrary bytes as the level catalogue: the reader never crashes, stays within its bounds, and
// every level it returns is one the scene builder can take.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "game/session/LevelCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static engine::Log log;
    log.set_echo(false);
    log.set_capture(false);
    auto catalogue = game::LevelCatalogue::Parse(std::string(reinterpret_cast<const char*>(data), size), log);
    if (catalogue.levels.size() > game::LevelCatalogue::kMaxLevels) std::abort();
    for (const auto& level : catalogue.levels) {
        if (level.minutes < 0 || level.seconds < 0) std::abort();
        if (level.objectives.size() > game::LevelCatalogue::kMaxListLength) std::abort();
    }
    return 0;
}
