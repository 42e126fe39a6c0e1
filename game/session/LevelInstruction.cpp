/*
 * Drives the briefing by events and timers instead of a per-frame check. Start hides the skip
 * button, hooks the typer's end and hands it the level's text, then starts a timed routine that
 * brings the skip button back. The typer's end runs TypingEnd, which shows the okay button.
 */
#include "game/session/LevelInstruction.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/session/AutoType.h"
#include "game/session/GameManager.h"
#include "game/session/Kiv_GameController.h"

namespace game {


void LevelInstruction::Start() {
    if (engine::GameObject* skip = SkipButton.get()) skip->SetActive(false);
    AutoType* typer = GetComponent<AutoType>();
    if (!typer) {
        engine().log().Error("LevelInstruction on " + gameObject()->name + " has no AutoType beside it");
    } else {
        engine::Ref<LevelInstruction> self(this);
        // Hooked before StartTyping, so an end raised during that call is not missed; the Ref is
        // checked when it fires.
        typer->OnTextTypingEnd.push_back([self] {
            if (LevelInstruction* li = self.get()) li->TypingEnd();
        });
        // The controller may not have started yet; the catalogue is already there.
        const Level_Data* level = Controller ? Controller->LevelFor(GameManager::Instance().CurrentLevel) : nullptr;
        if (!Controller) engine().log().Error("LevelInstruction on " + gameObject()->name + " has no controller");
        // Without a controller or level an empty text is typed.
        typer->StartTyping(level ? level->LevelDetails : std::string());
    }
    // Started even when the typer is missing, so the panel still offers a way on.
    StartRoutine(SkipInstruction());
}

void LevelInstruction::PlayLevel() { engine().time().set_timeScale(1); }

engine::Routine LevelInstruction::SkipInstruction() {
    co_await engine::WaitForSeconds{4.0};
    if (engine::GameObject* skip = SkipButton.get()) skip->SetActive(true);
}

void LevelInstruction::TypingEnd() {
    // A routine needs an active object; on a hidden panel the button is simply shown.
    if (gameObject()->activeInHierarchy())
        StartRoutine(ShowOkay());
    else if (engine::GameObject* okay = OkayButton.get())
        okay->SetActive(true);
}

engine::Routine LevelInstruction::ShowOkay() {
    if (engine::GameObject* okay = OkayButton.get()) okay->SetActive(true);
    co_await engine::WaitForSecondsRealtime{2.1};
}

}  // namespace game
