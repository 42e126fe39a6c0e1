#pragma once
// What GameManager needs from the gameplay scene's controller, the behaviour on the object tagged
// "GameController": the level check after an objective or a loss, and the countdown's pause flag.
// The gameplay controller derives from it.
#include "engine/core/Behaviour.h"

namespace game {

class LevelController : public engine::Behaviour {
public:
    bool TimerPaused = false;  // while true the countdown does not tick

    virtual void OnLevelCheck(int reasonIndex) = 0;
};

}  // namespace game
