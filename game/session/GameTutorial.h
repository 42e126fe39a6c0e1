#pragma once
// A teaching level's step-by-step messages. Message k waits until the scene event bound to
// ShowInstruction(k) reports that the player did what it asked; three seconds of game time later
// the next message comes up, and the end of the last one counts as one completed objective.
// The tutorial only ever moves forward: a report for any other message is ignored.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace game {

class GameTutorial : public engine::Behaviour {
    ENGINE_TYPE(GameTutorial)
    ENGINE_OPERATIONS(GameTutorial, ShowInstruction)
public:

    // --- editor values ---
    std::vector<engine::Ref<engine::GameObject>> Instruction;  // the messages, in order
    engine::Ref<engine::GameObject> MsgPanel;

    void Start() override;

    // The player did what message `count` (1-based) asked.
    void ShowInstruction(int count);

    // --- state, for tests ---
    bool waiting() const { return nextMsg; }
    int expected() const { return x; }

private:
    engine::Routine ShowNextMsg(int x);
    void SetShown(int index, bool shown);

    bool nextMsg = false;
    int x = 0;
};

}  // namespace game
