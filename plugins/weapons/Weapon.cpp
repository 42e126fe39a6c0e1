/*
 * Fires a group of launchers together, using the current index only as a gate, and counts those
 * whose Shoot succeeded.
 */
#include "plugins/weapons/Weapon.h"

#include "engine/core/GameObject.h"
#include "plugins/weapons/WeaponLauncher.h"

namespace weapons {

void Weapon::Start() {
    if (!launchers.empty()) return;
    for (WeaponLauncher* l : gameObject()->GetComponentsInChildren<WeaponLauncher>(true)) launchers.emplace_back(l);
}

WeaponLauncher* Weapon::current() const {
    if (currentWeapon < 0 || currentWeapon >= static_cast<int>(launchers.size())) return nullptr;
    return launchers[static_cast<size_t>(currentWeapon)].get();
}

void Weapon::Launch() {
    // Cleared before the check, so a refused launch reports 0 instead of the previous count;
    // handlers running during the loop read 0 too.
    lastFired_ = 0;
    if (!current()) return;
    int fired = 0;
    // A launcher's shot may run handlers that change the list: walk by index.
    for (size_t i = 0; i < launchers.size(); ++i)
        if (WeaponLauncher* l = launchers[i].get()) fired += l->Shoot() ? 1 : 0;
    lastFired_ = fired;
}

}  // namespace weapons
