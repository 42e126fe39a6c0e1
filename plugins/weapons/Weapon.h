#pragma once
// A weapon component: a list of launchers and the index of the current one. Launch (also the
// operation "Launch") fires every launcher of the list once, in list order, but only when the
// current index lies inside the list and the launcher there exists; otherwise nothing fires.
// Each launcher still keeps its own fire interval and ammunition. A weapon whose list is empty
// when it starts takes the launchers on its object and below it, in hierarchy order.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace weapons {

class WeaponLauncher;

class Weapon : public engine::Behaviour {
    ENGINE_TYPE(Weapon)
    ENGINE_OPERATIONS(Weapon, Launch)
public:

    std::vector<engine::Ref<WeaponLauncher>> launchers;
    int currentWeapon = 0;

    void Launch();
    // How many launchers fired at the last launch.
    int lastFired() const { return lastFired_; }
    WeaponLauncher* current() const;

protected:
    void Start() override;

private:
    int lastFired_ = 0;
};

}  // namespace weapons
