#pragma once
// The cross promotion as a player meets it: a panel of the studio's other games that changes game
// every few seconds. The banner layout shows the game's icon and name, the frame layout a large
// icon; pressing the game opens its store page, and a small arrow shows the next game at once.
// The panel carries its Kiv_CrossPromotion, so it starts cycling the first time it is shown.
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/RectTransform.h"
#include "game/ads/Promo.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

class Kiv_CrossPromotion;

// Object names, prefixed with `prefix`: "PromotionPanel", "PromoOpenBtn" (the game on display),
// "PromoNextBtn" (the early change), "PromoIcon", "PromoName" (banner layout only).
// `realTime`: the panel is shown while the game is frozen and cycles on real time.
Kiv_CrossPromotion* BuildCrossPromotion(engine::Engine& e, const std::string& prefix, engine::GameObject* parent,
                                        Promo layout, engine::Anchor anchor, glm::vec2 offset, bool realTime = false);

}  // namespace game
