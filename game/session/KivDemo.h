#pragma once
// Lets scene events (buttons, triggers, animation events) reach the session singleton by name:
// KivDemo.TaskComplete, KivDemo.GameLoose(index), KivDemo.PauseTimer, KivDemo.ResumeTimer.
#include "engine/core/Behaviour.h"

namespace game {

class KivDemo : public engine::Behaviour {
    ENGINE_TYPE(KivDemo)
    ENGINE_OPERATIONS(KivDemo, TaskComplete, GameLoose, PauseTimer, ResumeTimer)
public:

    void TaskComplete();
    void GameLoose(int index);
    void PauseTimer();
    void ResumeTimer();
};

}  // namespace game
