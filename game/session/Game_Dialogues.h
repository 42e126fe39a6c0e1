#pragma once
// The gameplay scene's panels and texts.
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

struct Game_Dialogues {
    engine::Ref<engine::GameObject> LevelComplete;       // a level other than the last is won
    engine::Ref<engine::GameObject> FinalComplete;       // the last playable level is won
    engine::Ref<engine::GameObject> InstantBlackScreen;  // at once on a win, before the win panel
    engine::Ref<engine::GameObject> LevelFailed;
    engine::Ref<engine::GameObject> GameExit;            // hidden at set-up
    engine::Ref<engine::GameObject> PauseMenu;           // hidden at set-up
    engine::Ref<engine::GameObject> HelpScreen;          // hidden at set-up
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::Image> LoadingBar;               // on LoadingScreen: fills as the next scene loads
    engine::Ref<engine::GameObject> Timer;               // shown only in time-based levels
    engine::Ref<engine::Text> Timer_txt;
    engine::Ref<engine::Toggle> DhumDhum;                // sound on/off
    engine::Ref<engine::Text> TotalCoins;
    engine::Ref<engine::Text> LevelCoins;
    engine::Ref<engine::GameObject> LevelRewardPnl;
    engine::Ref<engine::Text> CurrentLevelTxt;           // "level N out of 15"
};

}  // namespace game
