#pragma once
// The game's scenes; a value's name is the name its scene is loaded by, and its value is the
// scene's position in the build list.
#include <optional>
#include <string_view>

namespace game {

enum class Scenes { SplashScreen = 0, MainMenu = 1, LevelSelection = 2, PlayerSelection = 3, GamePlay = 4 };

// The scene name of a value ("" for a value outside the enumeration, which no scene has).
const char* SceneName(Scenes scene);
std::optional<Scenes> SceneFromName(std::string_view name);

}  // namespace game
