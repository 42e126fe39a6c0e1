/*
 * Steps the player through a list of messages and reports one completed objective at the end.
 * Start shows the first message, ShowInstruction accepts the report for the message in x, and
 * ShowNextMsg brings up the following one after a pause.
 */
#include "game/session/GameTutorial.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/session/GameManager.h"

namespace game {


void GameTutorial::Start() {
    if (Instruction.empty()) {
        engine().log().Error("GameTutorial on " + gameObject()->name + " has no messages; the tutorial is skipped");
        return;
    }
    if (engine::GameObject* panel = MsgPanel.get()) panel->SetActive(true);
    SetShown(0, true);
    nextMsg = true;
    x = 1;
}

void GameTutorial::ShowInstruction(int count) {
    if (!nextMsg || count != x) return;
    x = count + 1;
    // The wait in ShowNextMsg runs on game time, so a stopped clock would hold the next message
    // back.
    engine().time().set_timeScale(1);
    if (engine::GameObject* panel = MsgPanel.get()) panel->SetActive(false);
    SetShown(count - 1, false);
    nextMsg = false;
    StartRoutine(ShowNextMsg(count));
}

engine::Routine GameTutorial::ShowNextMsg(int done) {
    co_await engine::WaitForSeconds{3.0};
    // done is also the zero-based index of the next message: with three messages, 1 shows
    // Instruction[1] and 3 ends the tutorial.
    if (done >= static_cast<int>(Instruction.size())) {
        GameManager::Instance().TaskComplete();
        co_return;
    }
    if (engine::GameObject* panel = MsgPanel.get()) panel->SetActive(true);
    SetShown(done, true);
    nextMsg = true;
}

void GameTutorial::SetShown(int index, bool shown) {
    if (index < 0 || index >= static_cast<int>(Instruction.size())) return;
    if (engine::GameObject* msg = Instruction[index].get()) msg->SetActive(shown);
}

}  // namespace game
