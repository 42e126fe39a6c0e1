#pragma once
// The character screen's part in a rewarded video. After the ad manager has paid a finished
// video's coins and saved them, it runs this hook so that the screen, when loaded, refreshes its
// coin texts. The menus install it once (a function that looks up Kiv_PlayerSelection::Instance()
// and does nothing when that is null); ads never include the menus. Unset, or with no screen
// loaded, only the refresh is skipped: the coins are already paid and saved. Main thread only.
#include <functional>

namespace game::ads {

void SetCharacterScreenRefresh(std::function<void()> refresh);
// Runs the installed hook, if any; an exception leaving it is logged, never passed on.
void RefreshCharacterScreen();

}  // namespace game::ads
