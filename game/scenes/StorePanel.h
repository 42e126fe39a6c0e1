#pragma once
// The coin store panel, shared by the character screen and the gameplay scene: a hidden
// full-screen panel "StorePanel" carrying Kiv_StoreManager, its balance text "StoreCoinsText",
// one button per item ("StoreItem1", ...: children "Name", "Price", "Icon") and the close button
// "StoreCloseBtn". Callers wire what the item buttons and the close button do.
//
// AddGamePlayStore is what the gameplay scene's builder calls to put the store into its HUD
// canvas: the HUD balance (TotalCashTxtGamePlay), the store button "StoreBtn" that freezes the
// game through the gameplay controller's StorePlay and opens the panel, the panel with its
// rewarded-video button "StoreVideoBtn" and a health refill item, and StoreGamePlay on an
// always-active object so it starts with the scene.
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class Behaviour;
class Button;
class Engine;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class Kiv_StoreManager;
class StoreGamePlay;

struct StoreItemSpec {
    std::string name;
    std::string key;
    int price = 0;
    int amount = 0;
    std::string icon;  // sprite path under assets/Resources
    std::string priceText;  // shown instead of the price when set
};

struct CoinStorePanel {
    engine::GameObject* panel = nullptr;
    Kiv_StoreManager* store = nullptr;
    engine::GameObject* window = nullptr;
    engine::Text* coins = nullptr;
    engine::Button* close = nullptr;
    std::vector<engine::Button*> items;  // in the order of the specs
};

CoinStorePanel BuildCoinStorePanel(engine::Engine& e, engine::GameObject* canvas,
                                   const std::vector<StoreItemSpec>& items);

struct GamePlayStore {
    engine::GameObject* panel = nullptr;
    StoreGamePlay* display = nullptr;
    engine::Button* openButton = nullptr;
};

// `gameController` receives StorePlay when the store opens; null: the first active
// Kiv_GameController is asked at the time.
GamePlayStore AddGamePlayStore(engine::Engine& e, engine::GameObject* hudCanvas,
                               engine::Behaviour* gameController = nullptr);

}  // namespace game
