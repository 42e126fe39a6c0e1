#pragma once
// One promoted game of a developer's list.
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Resources.h"

namespace game {

class Games {
public:
    Games() = default;
    Games(std::string name, std::optional<engine::Sprite> icon, std::string bundleID, std::string appID)
        : Name(std::move(name)), Icon(std::move(icon)), BundleID(std::move(bundleID)), AppID(std::move(appID)) {}

    std::string Name;
    std::optional<engine::Sprite> Icon;  // none when the list's game has no icon
    std::string BundleID;
    std::string AppID;  // kept with the game, read by nothing
};

}  // namespace game
