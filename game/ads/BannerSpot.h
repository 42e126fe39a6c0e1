#pragma once
// Whether a scene wants the banner: the menus show it, the level hides it (it would cover the
// level's timer and controls). Applied through the ad facade when the scene starts.
#include "engine/core/Behaviour.h"

namespace game {

class BannerSpot : public engine::Behaviour {
    ENGINE_TYPE(BannerSpot)
public:
    // --- editor values ---
    bool ShowBanner = true;

    void Start() override;
};

}  // namespace game
