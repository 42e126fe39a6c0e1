/*
 * Passes a sequence request to the live ad manager, or logs it when Instance() finds none.
 */
#include "game/ads/AdRequests.h"

#include <string>

#include "game/ads/AdManager.h"
#include "game/session/Session.h"

namespace game {

void RequestAdSequence(int id) {
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowSequence(id);
        return;
    }
    session::LogInfo("No ad manager: ad sequence " + std::to_string(id) + " not shown");
}

}  // namespace game
