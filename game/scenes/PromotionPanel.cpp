/*
 * Assembles the panel that advertises other games and connects it to the Kiv_CrossPromotion on the
 * same object. The requested layout decides the panel's size and which of the component's fields
 * are filled, while the opening and next-game buttons are wired alike for both. Icon and name
 * start empty, and the component holds the widgets that display them.
 */
#include "game/scenes/PromotionPanel.h"

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widgets.h"
#include "game/ads/Kiv_CrossPromotion.h"

namespace game {

using engine::Anchor;
using engine::GameObject;
using namespace engine::widgets;

namespace {

constexpr glm::vec2 kBannerSize{520, 300};
constexpr glm::vec2 kFrameSize{380, 470};
constexpr glm::vec4 kFrameColour{0.20f, 0.23f, 0.30f, 1.0f};

}  // namespace

Kiv_CrossPromotion* BuildCrossPromotion(engine::Engine& e, const std::string& prefix, GameObject* parent,
                                        Promo layout, Anchor anchor, glm::vec2 offset, bool realTime) {
    // Every layout choice below hangs on this flag, so any value other than Banner gets the frame
    // layout.
    const bool banner = layout == Promo::Banner;
    const glm::vec2 size = banner ? kBannerSize : kFrameSize;
    engine::Image* panel = Panel(e, prefix + "PromotionPanel", parent, anchor, offset, size);
    GameObject* p = panel->gameObject();
    auto* promo = p->AddComponent<Kiv_CrossPromotion>();
    promo->EnabePromotion = true;
    promo->Developr = Developers::KarnGames;
    promo->PromoType = layout;
    promo->RealTime = realTime;
    promo->PromotionPanel = p;
    Label(e, prefix + "PromoTitle", p, "MORE GAMES", 34, Anchor::Top, {0, -12}, {size.x - 40, 50})->fontStyle =
        engine::FontStyle::Bold;

    // The game on display: the whole face is its store link.
    GameObject* layoutPanel = Widget(e, prefix + (banner ? "PromoBanner" : "PromoFrame"), p);
    // The inset of 60 keeps room for the title: the 470 tall frame leaves 410, and its face needs
    // 10 + 380 = 390.
    layoutPanel->GetComponent<engine::RectTransform>()->Stretch(0, 0, 0, 60);
    // In the banner the face is 520 - 130 = 390 wide and ends at 410, leaving 15 before the next
    // arrow, which starts at 425.
    engine::Button* open = MakeButton(e, prefix + "PromoOpenBtn", layoutPanel, "",
                                      banner ? Anchor::Left : Anchor::Top, banner ? glm::vec2(20, -10) : glm::vec2(0, -10),
                                      banner ? glm::vec2(size.x - 130, 200) : glm::vec2(size.x - 40, 380), kFrameColour);
    GameObject* face = open->gameObject();
    if (banner) {
        promo->BannerPanel = layoutPanel;
        promo->Icon_banner = Picture(e, prefix + "PromoIcon", face, std::nullopt, Anchor::Left, {15, 0}, {170, 170});
        // The width of 520 - 330 = 190 starts the name at 190 on the 390 wide face, 5 past the
        // icon's edge at 185.
        engine::Text* name = Label(e, prefix + "PromoName", face, "", 38, Anchor::Right, {-10, 20}, {size.x - 330, 110},
                                   engine::TextAnchor::MiddleLeft);
        name->fontStyle = engine::FontStyle::Bold;
        promo->Name_banner = name;
        Label(e, prefix + "PromoGet", face, "GET IT", 28, Anchor::Right, {-10, -55}, {size.x - 330, 50},
              engine::TextAnchor::MiddleLeft, kAccent);
    } else {
        promo->FramePanel = layoutPanel;
        promo->Icon_frame = Picture(e, prefix + "PromoIcon", face, std::nullopt, Anchor::Top, {0, -20}, {280, 280});
        Label(e, prefix + "PromoGet", face, "GET IT", 36, Anchor::Bottom, {0, 15}, {300, 55},
              engine::TextAnchor::MiddleCenter, kAccent)
            ->fontStyle = engine::FontStyle::Bold;
    }
    open->onClick.AddBinding(promo, "OpenPromoGame");
    // The arrow is a sibling of the face, not its child, so it remains a separate target from the
    // store link.
    MakeButton(e, prefix + "PromoNextBtn", layoutPanel, ">", banner ? Anchor::Right : Anchor::BottomRight,
               banner ? glm::vec2(-15, -10) : glm::vec2(-15, 15), {80, 80}, kQuiet)
        ->onClick.AddBinding(promo, "RepeatPromo");
    // The other layout's panel is left unset: the promotion shows only the one it has.
    return promo;
}

}  // namespace game
