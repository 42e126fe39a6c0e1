// The game inside the Android app. SDL's Java activity loads libmain.so and calls SDL_main on
// its own thread with no arguments: the windowed game at the splash screen, GL ES 3, the data
// folder in the app's internal storage and the assets read from the package (engine/platform).
#include <SDL_main.h>

#include "engine/app/Runner.h"
#include "game/Game.h"

extern "C" int SDL_main(int argc, char* argv[]) { return engine::app::Main(argc, argv, game::MakeGame()); }
