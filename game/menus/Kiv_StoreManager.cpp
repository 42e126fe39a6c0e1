/*
 * Copies each store record's name, price and icon onto the child widgets of its button, once, in
 * Start, and rewrites the coin text from SaveData::Instance on every LateUpdate. The faces are
 * written only by InitializeStore, so a later change to VirtualItems shows only after that
 * operation runs again.
 */
#include "game/menus/Kiv_StoreManager.h"

#include <string>
#include <type_traits>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "game/session/SaveData.h"

namespace game {

namespace {

// The widget of a face of an item button: the button's direct child of that name.
template <class T>
T* Face(engine::Button& button, const char* child, const std::string& which, engine::Log& log) {
    T* widget = nullptr;
    // Looks at direct children only and stops at the first name match, even if that child lacks a
    // T; the result is then null and the warning below is logged.
    for (engine::Transform* k : button.transform()->children())
        if (k->gameObject()->name == child) {
            widget = k->gameObject()->GetComponent<T>();
            break;
        }
    if (!widget)
        log.Warning(which + ": its button has no \"" + child + "\" " +
                    (std::is_same_v<T, engine::Text> ? "text" : "image") + "; that face is left as it is");
    return widget;
}

}  // namespace


void Kiv_StoreManager::Start() { InitializeStore(); }

void Kiv_StoreManager::LateUpdate() { UpdateCoins(); }

void Kiv_StoreManager::InitializeStore() {
    int index = 0;
    for (const VirtualItem& item : VirtualItems) {
        // Counted before the button check, so a skipped record keeps its number and warnings give
        // 1-based positions in VirtualItems.
        ++index;
        engine::Button* button = item.ItemButton.get();
        const std::string which = "Store item " + std::to_string(index) + " (" + item.Name + ")";
        if (!button) {
            engine().log().Warning(which + " has no button; nothing shows it");
            continue;
        }
        engine::Log& log = engine().log();
        if (auto* name = Face<engine::Text>(*button, "Name", which, log)) name->text = item.Name;
        if (auto* price = Face<engine::Text>(*button, "Price", which, log)) price->text = item.PriceText.empty() ? std::to_string(item.Price) : item.PriceText;
        if (auto* icon = Face<engine::Image>(*button, "Icon", which, log)) icon->sprite = item.Icon;
    }
}

void Kiv_StoreManager::UpdateCoins() {
    if (engine::Text* t = Coins.get()) t->text = std::to_string(SaveData::Instance ? SaveData::Instance->Coins : 0);
}

bool Kiv_StoreManager::CoinsCheck(int amount) const {
    // An exact balance is enough: 500 coins cover 500. Without save data the answer is false, even
    // for 0.
    return SaveData::Instance && SaveData::Instance->Coins >= amount;
}

void Kiv_StoreManager::CloseStore() {
    engine().time().set_timeScale(1);
    engine().service<engine::Audio>().set_paused(false);
    gameObject()->SetActive(false);
}

}  // namespace game
