// The `ironfold` executable: the engine's runner with the game plugged in.
#include "engine/app/Runner.h"
#include "game/Game.h"

int main(int argc, char** argv) { return engine::app::Main(argc, argv, game::MakeGame()); }
