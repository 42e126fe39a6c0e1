#pragma once
// The starting panel's briefing: types the current level's LevelDetails through the AutoType on
// the same object, shows the okay button once it is typed, and the skip button after four
// seconds of game time for a player who does not want to wait. What the two buttons do is bound
// where the panel is built (hide the panel, PlayLevel).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

class Kiv_GameController;

class LevelInstruction : public engine::Behaviour {
    ENGINE_TYPE(LevelInstruction)
    ENGINE_OPERATIONS(LevelInstruction, PlayLevel)
public:

    // --- editor values ---
    engine::Ref<Kiv_GameController> Controller;
    engine::Ref<engine::GameObject> OkayButton;
    engine::Ref<engine::GameObject> SkipButton;

    void Start() override;

    void PlayLevel();

private:
    engine::Routine SkipInstruction();
    void TypingEnd();
    engine::Routine ShowOkay();
};

}  // namespace game
