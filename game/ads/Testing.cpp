/*
 * Each button asks for the sequence one below its own number, so ShowAd1 asks for 0; without an ad
 * manager it only logs a warning.
 */
#include "game/ads/Testing.h"

#include "engine/core/Engine.h"
#include "game/ads/AdManager.h"

namespace game {


void Testing::ShowAd1() { Show(0); }
void Testing::ShowAd2() { Show(1); }
void Testing::ShowAd3() { Show(2); }
void Testing::ShowAd4() { Show(3); }

void Testing::Show(int sequenceId) {
    if (AdManager* m = AdManager::Instance())
        m->ShowSequence(sequenceId);
    else
        engine().log().Warning("Testing: no ad manager in the loaded scenes");
}

}  // namespace game
