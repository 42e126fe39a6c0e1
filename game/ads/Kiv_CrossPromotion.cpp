/*
 * Shows a developer's games in turn on a panel. Start loads the game list if no instance has done
 * so, then sets a timer on game or real time; each tick runs RepeatPromo, which shows one game,
 * stores its store link and steps the index. OpenPromoGame opens whatever link the last tick
 * stored. The list and its loaded flag are shared by all instances, while the index, link and
 * shown name belong to each one.
 */
#include "game/ads/Kiv_CrossPromotion.h"

#include <cmath>
#include <pugixml.hpp>

#include "engine/core/Engine.h"
#include "game/ads/AdsConfig.h"

namespace game {

bool Kiv_CrossPromotion::Initialized = false;
std::vector<Games> Kiv_CrossPromotion::PromoGames;

namespace {

// Strips the spaces, tabs and line breaks that may surround a value in the XML; null or blank text
// gives an empty string.
std::string Trimmed(const char* text) {
    std::string s(text ? text : "");
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace


void Kiv_CrossPromotion::ResetList() {
    Initialized = false;
    PromoGames.clear();
}

void Kiv_CrossPromotion::Start() {
    // Comes before the EnabePromotion test, so even a switched-off promotion can be the one whose
    // developer fills the shared list.
    if (!Initialized) GetGames();
    auto show = [](const engine::Ref<engine::GameObject>& g, bool on) {
        if (engine::GameObject* o = g.get()) o->SetActive(on);
    };
    if (!EnabePromotion) {
        show(PromotionPanel, false);
        return;
    }
    float rate = RepeatRate;
    // Written as !(rate > 0) so that NaN, which fails every comparison, is caught along with zero
    // and negatives; isfinite then rejects infinity.
    if (!(rate > 0) || !std::isfinite(rate)) {
        engine().log().Warning("Cross promotion: RepeatRate must be above 0 seconds; using 5");
        rate = 5.0f;
    }
    if (RealTime)
        StartRoutine(CycleOnRealTime(rate));
    else
        InvokeRepeating("RepeatPromo", kFirstChangeSeconds, rate);
    show(PromotionPanel, true);
    show(FramePanel, PromoType == Promo::Frame);
    show(BannerPanel, PromoType == Promo::Banner);
}

// For example "com.a-b_1" passes, "../x" fails on its first character and "a/b" fails in the loop.
bool Kiv_CrossPromotion::IsSafeBundleID(const std::string& id) {
    if (id.empty()) return false;
    // A leading letter or digit also rules out "." and "..".
    const auto alnum = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    };
    if (!alnum(id.front())) return false;
    for (char c : id)
        if (!alnum(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

void Kiv_CrossPromotion::GetGames() {
    // Set before anything can fail, so a missing or malformed list is not tried again by later
    // instances until ResetList.
    Initialized = true;
    const std::string developer = DevelopersName(Developr);
    const std::string listPath = "CrossPromotion/Developers/" + developer;
    auto text = engine().resources().LoadText(listPath);
    if (!text) {
        engine().log().Warning("Cross promotion: no game list at " + listPath);
        return;
    }
    DeveloperFile = *text;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(DeveloperFile.data(), DeveloperFile.size());
    if (!parsed) {
        engine().log().Warning("Cross promotion: " + listPath + " is not well-formed XML (" + parsed.description() +
                               " at byte " + std::to_string(parsed.offset) + "); no games to show");
        return;
    }
    // pugixml's default parsing drops the declaration and comments, so the last child is normally
    // the root element.
    pugi::xml_node list = doc.last_child();
    int position = 0;
    for (pugi::xml_node game : list.children()) {
        if (game.type() != pugi::node_element) continue;
        // Counts skipped entries too, from 1, so the number in a warning matches the element's
        // place in the list.
        ++position;
        const std::string where = "Cross promotion: " + listPath + ", game " + std::to_string(position);
        pugi::xml_node name = game.child("name"), bundle = game.child("bundleid"), app = game.child("appid");
        // Names the first missing child only. This tests presence, not content: an empty name is
        // accepted, while an empty bundle identifier is turned down by IsSafeBundleID below.
        std::string missing = !name ? "name" : !bundle ? "bundleid" : !app ? "appid" : "";
        if (!missing.empty()) {
            engine().log().Warning(where + " has no \"" + missing + "\"; skipped");
            continue;
        }
        const std::string bundleID = Trimmed(bundle.text().get());
        if (!IsSafeBundleID(bundleID)) {
            engine().log().Warning(where +
                                   " has a bundle identifier that is not letters, digits, '.', '_' and '-' (\"" +
                                   bundleID + "\"); skipped");
            continue;
        }
        auto icon = engine().resources().LoadSprite("CrossPromotion/Icons/" + developer + "/" + bundleID);
        PromoGames.emplace_back(Trimmed(name.text().get()), icon, bundleID, Trimmed(app.text().get()));
    }
}

void Kiv_CrossPromotion::RepeatPromo() {
    if (PromoGames.empty()) return;
    // The shared list can be reset and reloaded with fewer games while this instance keeps its old
    // index, so the range is checked at every change.
    if (index < 0 || index >= static_cast<int>(PromoGames.size())) index = 0;
    const Games& G = PromoGames[static_cast<size_t>(index)];
    if (PromoType == Promo::Banner) {
        if (Icon_banner) Icon_banner->sprite = G.Icon;
        promoName = G.Name;
        if (Name_banner) Name_banner->text = promoName;
    } else {
        if (Icon_frame) Icon_frame->sprite = G.Icon;
        promoName = G.Name;
    }
    // Set in the same step as the icon and name, so the button opens the game on display.
    promoLink = ads::Settings(engine()).storePagePrefix + G.BundleID;
    engine().log().Info("Cross promotion: showing " + G.Name + " (" + G.BundleID + ")");
    // Wraps after the last game: with 3 games the index runs 0, 1, 2, 0.
    index = index == static_cast<int>(PromoGames.size()) - 1 ? 0 : index + 1;
}

// Takes the rate checked in Start, so later edits to RepeatRate have no effect. At rate 5 the
// changes fall at about 1, 6 and 11 seconds.
engine::Routine Kiv_CrossPromotion::CycleOnRealTime(float rate) {
    engine::WaitForSecondsRealtime first{kFirstChangeSeconds};
    co_await first;
    while (true) {
        RepeatPromo();
        engine::WaitForSecondsRealtime next{rate};
        co_await next;
    }
}

void Kiv_CrossPromotion::OpenPromoGame() {
    if (promoLink.empty()) return;
    engine().application().OpenURL(promoLink);
}

}  // namespace game
