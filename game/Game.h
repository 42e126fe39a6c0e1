#pragma once
// What the executable needs from the game: its scenes, the session presets from the command line
// (--level, --robot) and the `session` member of the end-of-run state report.
#include "engine/app/Runner.h"

namespace game {

engine::app::Game MakeGame();

// Every GameManager field by name; GameStatus is null while absent.
nlohmann::json SessionState();

}  // namespace game
