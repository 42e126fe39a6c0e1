#pragma once
// One item of the coin store panel. The panel shows Name, Price and Icon on the item's button
// (its children "Name", "Price" and "Icon"); ItemKey and AmountToGive travel with the record for
// whatever the button is wired to.
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"

namespace game {

struct VirtualItem {
    std::string Name;
    std::string ItemKey;
    int Price = 0;
    int AmountToGive = 0;
    std::optional<engine::Sprite> Icon;
    engine::Ref<engine::Button> ItemButton;
    // Shown instead of the price when set (an item paid for by watching a video, not with coins).
    std::string PriceText;
};

}  // namespace game
