#pragma once
// The native ad panel a screen shows, when the ad settings name one for it ("nativeAds": scene
// name -> "NativeAdScene" or "NativeBannerAdScene"): a panel marked as an ad, with the advertiser,
// the sponsored label, the icon, the call to action and the ad-choices control (and, for the full
// native ad, social context, body and a media view). The panel loads a fresh ad each time it is
// shown. Nothing is built when the settings name no panel for the scene.
#include <glm/glm.hpp>
#include <string>

#include "engine/ui/RectTransform.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace game {

// Returns the panel object, or null. Its objects are named "NativeAdPanel", "NativeAdvertiser",
// "NativeSponsored", "NativeIcon", "NativeCallToAction", "NativeAdChoices" (and "NativeBody",
// "NativeSocial", "NativeMedia").
engine::GameObject* PlaceNativeAd(engine::Engine& e, const std::string& scene, engine::GameObject* parent,
                                  engine::Anchor anchor, glm::vec2 offset);

}  // namespace game
