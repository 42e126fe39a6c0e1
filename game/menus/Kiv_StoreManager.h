#pragma once
// The coin store panel: fills its item buttons' faces from their records when it first starts,
// keeps its balance text on the live balance late in every frame, tells whether an amount is
// affordable, and closes, resuming game time and audio (whatever the sound setting says, as the
// store was opened over a running game).
//
// An item button lacking its "Name" or "Price" text or its "Icon" image gets the faces it has,
// and a warning names what is missing.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/menus/VirtualItem.h"

namespace game {

class Kiv_StoreManager : public engine::Behaviour {
    ENGINE_TYPE(Kiv_StoreManager)
    ENGINE_OPERATIONS(Kiv_StoreManager, InitializeStore, UpdateCoins, CloseStore)
public:

    // --- editor values ---
    std::vector<VirtualItem> VirtualItems;
    engine::Ref<engine::Text> Coins;

    void Start() override;
    void LateUpdate() override;

    void InitializeStore();
    void UpdateCoins();
    bool CoinsCheck(int amount) const;
    void CloseStore();
};

}  // namespace game
