/*
 * Builds the coin store panel and, for gameplay, the HUD pieces around it. The panel builder turns
 * item specs into buttons and matching VirtualItems for Kiv_StoreManager, then hands back unwired
 * buttons in a hidden panel. AddGamePlayStore calls it with two fixed items, attaches their
 * actions and links opening and closing to the game's pause. Items are matched by position
 * throughout, so the order of the specs matters.
 */
#include "game/scenes/StorePanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/Kiv_StoreManager.h"
#include "game/menus/StoreGamePlay.h"
#include "game/scenes/MenuWidgets.h"

namespace game {

using engine::Anchor;
using engine::GameObject;
using namespace widgets;

CoinStorePanel BuildCoinStorePanel(engine::Engine& e, GameObject* canvas, const std::vector<StoreItemSpec>& items) {
    CoinStorePanel out;
    out.panel = Cover(e, "StorePanel", canvas)->gameObject();
    out.window = Panel(e, "StoreWindow", out.panel, Anchor::Center, {0, 0}, {1500, 860})->gameObject();
    engine::Text* title = Label(e, "StoreTitle", out.window, "COIN STORE", 80, Anchor::Top, {0, -40}, {800, 110});
    title->fontStyle = engine::FontStyle::Bold;
    Panel(e, "StoreCoinsIcon", out.window, Anchor::TopRight, {-420, -50}, {70, 70}, glm::vec4(1.0f))->sprite =
        e.resources().LoadSprite("Store/Coins");
    out.coins = Label(e, "StoreCoinsText", out.window, "0", 56, Anchor::TopRight, {-150, -40}, {260, 90},
                      engine::TextAnchor::MiddleLeft);
    out.close = MakeButton(e, "StoreCloseBtn", out.window, "X", Anchor::TopRight, {-30, -30}, {90, 90}, kQuiet);

    out.store = out.panel->AddComponent<Kiv_StoreManager>();
    out.store->Coins = out.coins;
    const float spacing = 440.0f;
    // Centres the row: one item sits at 0, two at -220 and 220, three at -440, 0 and 440. Three
    // end at 640, inside the window's half width of 750, but a fourth would reach 860. With no
    // items the loop does not run and this value is unused.
    const float first = -spacing * (static_cast<float>(items.size()) - 1.0f) * 0.5f;
    for (size_t i = 0; i < items.size(); ++i) {
        const StoreItemSpec& wanted = items[i];
        engine::Image* face = Panel(e, "StoreItem" + std::to_string(i + 1), out.window, Anchor::Center,
                                    {first + spacing * static_cast<float>(i), 20}, {400, 480}, kQuiet);
        auto* button = face->gameObject()->AddComponent<engine::Button>();
        // The button is assembled by hand on the item's panel, so it has to be told which image is
        // its graphic.
        button->targetGraphic = face;
        Label(e, "Name", face->gameObject(), "", 44, Anchor::Top, {0, -30}, {380, 80});
        engine::Image* icon =
            Panel(e, "Icon", face->gameObject(), Anchor::Center, {0, 10}, {180, 180}, glm::vec4(1.0f));
        // Presses on the icon must reach the item's face behind it.
        icon->raycastTarget = false;
        icon->preserveAspect = true;
        Label(e, "Price", face->gameObject(), "", 48, Anchor::Bottom, {0, 30}, {380, 80})->color = kAccent;

        VirtualItem item;
        item.Name = wanted.name;
        item.ItemKey = wanted.key;
        item.Price = wanted.price;
        item.PriceText = wanted.priceText;
        item.AmountToGive = wanted.amount;
        item.Icon = e.resources().LoadSprite(wanted.icon);
        item.ItemButton = button;
        // Both lists grow in the same pass, so items[i], VirtualItems[i] and out.items[i] are the
        // same product. The item is moved from here and must not be read afterwards.
        out.store->VirtualItems.push_back(std::move(item));
        out.items.push_back(button);
    }
    out.panel->SetActive(false);
    return out;
}

GamePlayStore AddGamePlayStore(engine::Engine& e, GameObject* hudCanvas, engine::Behaviour* gameController) {
    GamePlayStore out;
    // The balance on the gameplay screen, with the button that opens the store beside it.
    engine::Image* coinsBox = Panel(e, "CoinsHud", hudCanvas, Anchor::TopRight, {-150, -180}, {300, 90}, kPanel);
    coinsBox->raycastTarget = false;
    Panel(e, "CoinsHudIcon", coinsBox->gameObject(), Anchor::Left, {15, 0}, {60, 60}, glm::vec4(1.0f))->sprite =
        e.resources().LoadSprite("Store/Coins");
    engine::Text* hudCoins = Label(e, "TotalCoins", coinsBox->gameObject(), "0", 48, Anchor::Right, {-20, 0},
                                   {200, 80}, engine::TextAnchor::MiddleRight);
    out.openButton = MakeButton(e, "StoreBtn", hudCanvas, "+", Anchor::TopRight, {-40, -180}, {90, 90});

    // The order is relied on below: index 0 is the refill, index 1 the coins. Swapping them would
    // swap their actions.
    CoinStorePanel store = BuildCoinStorePanel(e, hudCanvas,
                                               {{"Health Refill", "health_refill", 1000, 100, "Store/Health", ""},
                                                {"1000 Coins", "coins_video", 0, 1000, "Store/Coins",
                                                 "FREE \u2014 watch a video"}});
    out.panel = store.panel;
    engine::Button* video =
        MakeButton(e, "StoreVideoBtn", store.window, "WATCH VIDEO: +1000", Anchor::Bottom, {0, 40}, {620, 100});

    GameObject* displayObj = Widget(e, "StoreGamePlay", hudCanvas);
    out.display = displayObj->AddComponent<StoreGamePlay>();
    out.display->TotalcashText = store.coins;
    out.display->TotalCashTxtGamePlay = hudCoins;

    // Closing resumes the game (time and audio).
    store.close->onClick.AddBinding(store.store, "CloseStore");
    video->onClick.AddBinding(out.display, "RewardedVideo");
    store.items[1]->onClick.AddBinding(out.display, "RewardedVideo");
    // The refill belongs to the robot's health; the robot of the moment takes it.
    store.items[0]->onClick.AddListener([&e] {
        if (!e.InvokeOperation("TransformationSpider", "Recover"))
            e.log().Warning("Health refill: there is no robot to repair");
    });

    // A Ref, so that a controller destroyed later reads as null and the press falls back to the
    // lookup by type, just as when none was passed.
    engine::Ref<engine::Behaviour> controller(gameController);
    out.openButton->onClick.AddListener([&e, controller] {
        if (engine::Behaviour* c = controller.get())
            c->CallOperation("StorePlay");
        else if (!e.InvokeOperation("Kiv_GameController", "StorePlay"))
            e.log().Warning("Store: there is no gameplay controller to pause the game");
    });
    // Opening the panel is a separate listener, so the store still appears when no controller was
    // found to pause the game.
    ShowOnClick(out.openButton, store.panel, true);
    return out;
}

}  // namespace game
