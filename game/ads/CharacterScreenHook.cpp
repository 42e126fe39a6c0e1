/*
 * Keeps one process-wide callback, replaced by each install and cleared by installing an empty
 * function, and runs it so that no exception unwinds into the caller.
 */
#include "game/ads/CharacterScreenHook.h"

#include <exception>
#include <string>
#include <utility>

#include "game/session/Session.h"

namespace game::ads {

namespace {
std::function<void()>& Hook() {
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetCharacterScreenRefresh(std::function<void()> refresh) { Hook() = std::move(refresh); }

void RefreshCharacterScreen() {
    if (!Hook()) return;
    try {
        Hook()();
    } catch (const std::exception& e) {
        session::LogError(std::string("Character screen refresh failed: ") + e.what());
    } catch (...) {
        // Catches thrown values not derived from std::exception, which carry no message to log.
        session::LogError("Character screen refresh failed");
    }
}

}  // namespace game::ads
