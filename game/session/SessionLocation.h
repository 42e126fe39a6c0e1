#pragma once
// Where in the game a session is; kept for the game's vocabulary, no field is typed by it yet.
namespace game {

enum class SessionLocation { DEFAULT = 0, MENUS = 1, PLAYERSELECTION = 2, GAMEPLAY = 3 };

}  // namespace game
