#pragma once
// Advertises other games of a developer in a menu panel: the developer's list is read once per run
// (by the first promotion that starts; later ones reuse it whatever their developer), and the
// panel cycles through it in order, one game every RepeatRate seconds after a first change at one
// second, showing the game's icon (and its name in the banner layout). The panel's button opens
// the store page of the game on display; before the first change it opens nothing. Every change is
// logged ("Cross promotion: showing NAME (BUNDLE ID)").
//
// Lists are XML text resources at CrossPromotion/Developers/<developer>: the document's last
// top-level element holds one element per game, each with "name", "bundleid" and "appid" children.
// An entry that lacks one of them, or whose bundle identifier has anything but letters, digits,
// '.', '_' and '-' (it becomes part of a resource path and of a link), is skipped with a warning;
// a malformed document gives an empty list and a warning. Icons are sprites at
// CrossPromotion/Icons/<developer>/<bundle id>; a missing one leaves the game without an icon.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/Developers.h"
#include "game/ads/Games.h"
#include "game/ads/Promo.h"

namespace game {

class Kiv_CrossPromotion : public engine::Behaviour {
    ENGINE_TYPE(Kiv_CrossPromotion)
    ENGINE_OPERATIONS(Kiv_CrossPromotion, OpenPromoGame, RepeatPromo)
public:

    // --- editor values ---
    bool EnabePromotion = false;
    Developers Developr = Developers::KarnGames;
    Promo PromoType = Promo::Banner;
    float RepeatRate = 5.0f;
    engine::Ref<engine::GameObject> PromotionPanel;
    engine::Ref<engine::GameObject> BannerPanel;
    engine::Ref<engine::GameObject> FramePanel;
    engine::Ref<engine::Image> Icon_banner;
    engine::Ref<engine::Image> Icon_frame;
    engine::Ref<engine::Text> Name_banner;
    // Cycle on real time rather than game time: for panels shown while the game is frozen (a
    // level's outcome), where a game-time timer would never fire.
    bool RealTime = false;

    static constexpr float kFirstChangeSeconds = 1.0f;

    void Start() override;

    // Bound to the promotion panel's button.
    void OpenPromoGame();

    // --- state, for tests ---
    const std::string& link() const { return promoLink; }
    const std::string& shownName() const { return promoName; }
    static const std::vector<Games>& promoGames() { return PromoGames; }
    static bool listLoaded() { return Initialized; }
    // Forgets the loaded list, as a new run would.
    static void ResetList();

private:
    void GetGames();
    void RepeatPromo();
    static bool IsSafeBundleID(const std::string& id);
    engine::Routine CycleOnRealTime(float rate);

    std::string DeveloperFile;
    static bool Initialized;
    static std::vector<Games> PromoGames;
    std::string promoLink;
    std::string promoName;
    int index = 0;
};

}  // namespace game
