/*
 * Holds the session's level choice, objective count and lost status, and passes changes on to the
 * running level. TaskComplete and GameLoose first change this object's own state and then have the
 * gameplay controller run OnLevelCheck, which reads that state back to decide the level. The
 * controller is looked up afresh on each call, because this object outlives the scenes.
 */
#include "game/session/GameManager.h"

#include "engine/core/Engine.h"
#include "game/session/LevelController.h"
#include "game/session/Session.h"

namespace game {

std::unique_ptr<GameManager> GameManager::instance;

GameManager& GameManager::Instance() {
    if (!instance) instance = std::make_unique<GameManager>();
    return *instance;
}

void GameManager::ResetInstance() { instance = std::make_unique<GameManager>(); }

LevelController* GameManager::FindController(const char* operation) {
    engine::Engine* e = session::BoundEngine();
    engine::GameObject* obj = e ? e->FindWithTag("GameController") : nullptr;
    LevelController* controller = obj ? obj->GetComponent<LevelController>() : nullptr;
    if (!controller)
        session::LogError(std::string("GameManager.") + operation +
                          ": no gameplay controller on an active object tagged \"GameController\"");
    return controller;
}

namespace {
// The controller's failure stays in the controller: logged, and the caller goes on.
void CheckLevel(LevelController& c, int reasonIndex) {
    // An exception from the level check is reported here, so the scene event that called
    // TaskComplete or GameLoose carries on.
    try {
        c.OnLevelCheck(reasonIndex);
    } catch (...) {
        c.engine().ReportException("OnLevelCheck", &c);
    }
}
}  // namespace

void GameManager::TaskComplete() {
    if (Objectives >= 1) --Objectives;
    if (LevelController* c = FindController("TaskComplete")) CheckLevel(*c, 0);
}

void GameManager::GameLoose(int reasonIndex) {
    if (GameStatus == "Loose") {
        session::LogWarning("Game loose being called multiple times !");
        return;
    }
    // Set before the check, because OnLevelCheck recognises a loss by this value; the controller's
    // Start clears it for the next run.
    GameStatus = "Loose";
    if (LevelController* c = FindController("GameLoose")) CheckLevel(*c, reasonIndex);
}

void GameManager::PauseTimer() {
    if (LevelController* c = FindController("PauseTimer")) c->TimerPaused = true;
}

void GameManager::ResumeTimer() {
    if (LevelController* c = FindController("ResumeTimer")) c->TimerPaused = false;
}

void GameManager::UpdateInventory() {}

}  // namespace game
