#pragma once
// One reason for losing a level; the controller's States is indexed by GameLoose's reason index.
#include <optional>
#include <string>

#include "engine/core/Resources.h"

namespace game {

struct GameOver {
    std::optional<engine::Sprite> Icon;
    std::string Reason;
};

}  // namespace game
