/*
 * Converts between scene values and names through one table indexed by the enum's value, so the
 * table must keep the enum's order.
 */
#include "game/session/Scenes.h"

#include <array>

namespace game {

namespace {
constexpr std::array<const char*, 5> kNames{"SplashScreen", "MainMenu", "LevelSelection", "PlayerSelection",
                                            "GamePlay"};
}

const char* SceneName(Scenes scene) {
    // A negative value wraps to a huge index, so one comparison covers both ends.
    auto i = static_cast<std::size_t>(scene);
    return i < kNames.size() ? kNames[i] : "";
}

std::optional<Scenes> SceneFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<Scenes>(i);
    return std::nullopt;
}

}  // namespace game
