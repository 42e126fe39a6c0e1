/*
 * Forwards scene events to the GameManager singleton; the component keeps no state, so several
 * copies act on the same session.
 */
#include "game/session/KivDemo.h"

#include "game/session/GameManager.h"

namespace game {


void KivDemo::TaskComplete() { GameManager::Instance().TaskComplete(); }
void KivDemo::GameLoose(int index) { GameManager::Instance().GameLoose(index); }
void KivDemo::PauseTimer() { GameManager::Instance().PauseTimer(); }
void KivDemo::ResumeTimer() { GameManager::Instance().ResumeTimer(); }

}  // namespace game
