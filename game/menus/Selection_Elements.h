#pragma once
// The character screen's widgets, gathered in one record.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

struct Selection_Elements {
    engine::Ref<engine::Image> lockedIndicator;  // shown while the shown robot is locked
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::Image> FillBar;   // the loading bar
    engine::Ref<engine::Button> PlayBtn;  // shown only while the shown robot is unlocked
    engine::Ref<engine::GameObject> NextBtn;
    engine::Ref<engine::GameObject> PrevBtn;
    engine::Ref<engine::Image> Speed_Bar;
    engine::Ref<engine::Image> Handling_Bar;
    engine::Ref<engine::Image> Acceleration_Bar;
    engine::Ref<engine::Image> Aiming_Bar;
    engine::Ref<engine::Image> Power_Bar;
    engine::Ref<engine::Text> TotalcashText;
    engine::Ref<engine::Text> TotalCashTxtStore;  // the balance inside the screen's coin store
    engine::Ref<engine::Text> CarPriceCoins;
    engine::Ref<engine::Text> VideosToUnlock;  // how many videos unlock the shown robot instead
    engine::Ref<engine::GameObject> buyWithCashBtn;  // shown only while the shown robot is locked
    engine::Ref<engine::GameObject> CarUnlockPnl;
    engine::Ref<engine::GameObject> NotEnoughCoinsPnl;
};

}  // namespace game
