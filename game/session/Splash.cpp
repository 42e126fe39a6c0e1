/*
 * Start schedules PlayScene by its name, so the string must match the method.
 */
#include "game/session/Splash.h"

#include "engine/core/Engine.h"

namespace game {


void Splash::Start() { Invoke("PlayScene", 2.0f); }

void Splash::PlayScene() { engine().scenes().LoadScene(1); }

}  // namespace game
