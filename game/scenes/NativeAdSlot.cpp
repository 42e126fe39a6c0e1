/*
 * Builds the panel for a native ad on a screen, if the ad settings name one for it. The settings
 * map a scene name to a layout name, which picks a tall panel with media and body text or a short
 * one without them. The widgets common to both are made first, then the component for the layout
 * is added and wired to them through its NativeAdPanel base.
 */
#include "game/scenes/NativeAdSlot.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/NativeAdScene.h"
#include "game/ads/NativeBannerAdScene.h"
#include "plugins/adnetworks/AdChoicesControl.h"

namespace game {

using engine::Anchor;
using engine::GameObject;
using namespace engine::widgets;

namespace {

constexpr glm::vec4 kAdPanel{0.93f, 0.93f, 0.90f, 1.0f};
constexpr glm::vec4 kAdInk{0.10f, 0.10f, 0.12f, 1.0f};
constexpr glm::vec4 kAdGrey{0.40f, 0.40f, 0.42f, 1.0f};
constexpr glm::vec4 kAdAction{0.16f, 0.45f, 0.85f, 1.0f};

}  // namespace

// Returns the panel's object, or null when the settings have no entry for the scene; in that case
// nothing has been created.
GameObject* PlaceNativeAd(engine::Engine& e, const std::string& scene, GameObject* parent, Anchor anchor,
                          glm::vec2 offset) {
    const auto& named = ads::Settings(e).nativeAds;
    auto it = named.find(scene);
    if (it == named.end()) return nullptr;
    // Any name other than "NativeAdScene" gets the short layout.
    const bool full = it->second == "NativeAdScene";
    const glm::vec2 size = full ? glm::vec2(520, 560) : glm::vec2(520, 250);

    engine::Image* back = Panel(e, "NativeAdPanel", parent, anchor, offset, size, kAdPanel);
    GameObject* p = back->gameObject();
    // The texts start empty, as does the action button's caption; the panel component receives the
    // labels below.
    engine::Text* sponsored =
        Label(e, "NativeSponsored", p, "", 24, Anchor::TopLeft, {20, -10}, {300, 36}, engine::TextAnchor::MiddleLeft,
              kAdGrey);
    engine::Button* choices = MakeButton(e, "NativeAdChoices", p, "i", Anchor::TopRight, {-10, -10}, {40, 40}, kAdGrey);
    auto* control = choices->gameObject()->AddComponent<plugins::AdChoicesControl>();
    choices->onClick.AddBinding(control, "Open");
    engine::Image* icon = Panel(e, "NativeIcon", p, Anchor::TopLeft, {20, -60}, {110, 110}, kAdGrey);
    engine::Text* advertiser = Label(e, "NativeAdvertiser", p, "", 36, Anchor::TopLeft, {150, -60}, {350, 50},
                                     engine::TextAnchor::MiddleLeft, kAdInk);
    advertiser->fontStyle = engine::FontStyle::Bold;
    // 40 less than the panel's width, so 480 of 520, which leaves a margin of 20 on each side.
    engine::Button* action =
        MakeButton(e, "NativeCallToAction", p, "", Anchor::Bottom, {0, 20}, {size.x - 40, 64}, kAdAction);

    // Both layouts end up in this base pointer, so the shared fields are assigned once below; the
    // extra three exist only on NativeAdScene and are set inside its branch.
    NativeAdPanel* panel = nullptr;
    if (full) {
        auto* n = p->AddComponent<NativeAdScene>();
        n->socialContext = Label(e, "NativeSocial", p, "", 26, Anchor::TopLeft, {150, -115}, {350, 40},
                                 engine::TextAnchor::MiddleLeft, kAdGrey);
        n->mediaView = Panel(e, "NativeMedia", p, Anchor::Top, {0, -190}, {size.x - 40, 200}, kAdGrey)->gameObject();
        n->body = Label(e, "NativeBody", p, "", 26, Anchor::Bottom, {0, 95}, {size.x - 40, 80},
                        engine::TextAnchor::UpperLeft, kAdInk);
        panel = n;
    } else {
        panel = p->AddComponent<NativeBannerAdScene>();
    }
    panel->advertiserName = advertiser;
    panel->sponsored = sponsored;
    panel->iconImage = icon->gameObject();
    panel->callToActionButton = action;
    panel->adChoices = control;
    return p;
}

}  // namespace game
