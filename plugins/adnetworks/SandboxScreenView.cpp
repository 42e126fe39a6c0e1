/*
 * Draws the sandbox screen's state with engine widgets: a panel for the top full-screen test ad
 * and a strip for the banner. Both are built once, hidden, and from then on polled: each
 * LateUpdate copies the current state from the AdNetworks service and adjusts the widgets to it.
 * Presses travel the other way, to the service, and change no widget directly; the result shows
 * when a later Sync reads the new state. Widgets are held through handles that are checked for
 * null before use.
 */
#include "plugins/adnetworks/SandboxScreenView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "plugins/adnetworks/AdNetworks.h"

namespace plugins {

namespace {

using engine::Anchor;
using engine::GameObject;

constexpr glm::vec4 kCover{0.02f, 0.02f, 0.03f, 1.0f};
constexpr glm::vec4 kCard{0.10f, 0.11f, 0.14f, 1.0f};
// Test ads wear the sandbox's yellow so nobody takes them for the game's own screens.
constexpr glm::vec4 kMark{1.0f, 0.84f, 0.0f, 1.0f};
constexpr glm::vec4 kInk{0.08f, 0.08f, 0.08f, 1.0f};
constexpr glm::vec4 kWhite{0.96f, 0.96f, 0.96f, 1.0f};
constexpr glm::vec4 kGrey{0.30f, 0.32f, 0.38f, 1.0f};
// The frame strips take their length from this size; the other widgets on the card have fixed
// sizes and offsets that must fit inside it.
constexpr glm::vec2 kCardSize{1760, 960};

// Ensures the RectTransform here, since callers fetch it and use it without a null check.
GameObject* Widget(engine::Engine& e, const std::string& name, GameObject* parent) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->layer = engine::layers::UI;
    engine::RectTransform::Ensure(*g);
    return g;
}

// Leaves raycastTarget at its default; callers whose box must not take presses switch it off
// themselves.
engine::Image* Box(engine::Engine& e, const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset,
                   glm::vec2 size, glm::vec4 colour) {
    GameObject* g = Widget(e, name, parent);
    g->GetComponent<engine::RectTransform>()->Place(anchor, offset, size);
    auto* img = g->AddComponent<engine::Image>();
    img->color = colour;
    return img;
}

engine::Text* Words(engine::Engine& e, const std::string& name, GameObject* parent, const std::string& text, int size,
                    Anchor anchor, glm::vec2 offset, glm::vec2 box, glm::vec4 colour = kWhite) {
    GameObject* g = Widget(e, name, parent);
    g->GetComponent<engine::RectTransform>()->Place(anchor, offset, box);
    auto* t = g->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = colour;
    // A label that took presses would get in the way of the button it lies on.
    t->raycastTarget = false;
    return t;
}

// Builds a button as a coloured box with a bold caption over its whole area. The font takes 45% of
// the height, cut to a whole number: a control 110 high gets size 49.
engine::Button* Control(engine::Engine& e, const std::string& name, GameObject* parent, const std::string& caption,
                        Anchor anchor, glm::vec2 offset, glm::vec2 size, glm::vec4 colour, glm::vec4 ink) {
    engine::Image* img = Box(e, name, parent, anchor, offset, size, colour);
    auto* b = img->gameObject()->AddComponent<engine::Button>();
    b->targetGraphic = img;
    Words(e, "Label", img->gameObject(), caption, static_cast<int>(size.y * 0.45f), Anchor::Center, {0, 0}, size, ink)
        ->fontStyle = engine::FontStyle::Bold;
    return b;
}

// Has no parent and is kept across scene loads, so an ad stays up while the game changes scene.
// The sorting order sets its place among the other canvases.
GameObject* RootCanvas(engine::Engine& e, const std::string& name, int order) {
    GameObject* g = Widget(e, name, nullptr);
    g->AddComponent<engine::Canvas>()->sortingOrder = order;
    e.DontDestroyOnLoad(g);
    return g;
}

std::string NetworkTitle(const std::string& network) {
    if (network == "display") return "Display network";
    if (network == "placement") return "Placement network";
    if (network == "video") return "Video network";
    return network;
}

std::string KindTitle(const ShownTestAd& ad) {
    // Tested first, because a rewardedVideo ad also counts as a video and would otherwise be
    // titled "Video".
    if (ad.isRewarded()) return "Rewarded video";
    if (ad.isVideo()) return "Video";
    return "Interstitial";
}

// Fractions of the canvas, with x running from left to right and y from bottom to top. A value
// outside the enum falls through to top centre.
glm::vec2 AnchorOf(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return {0.5f, 1.0f};
        case AdPosition::Bottom: return {0.5f, 0.0f};
        case AdPosition::TopLeft: return {0.0f, 1.0f};
        case AdPosition::TopRight: return {1.0f, 1.0f};
        case AdPosition::BottomLeft: return {0.0f, 0.0f};
        case AdPosition::BottomRight: return {1.0f, 0.0f};
        case AdPosition::Center: return {0.5f, 0.5f};
    }
    return {0.5f, 1.0f};
}

}  // namespace

// Turns a banner's size into canvas units and its position into an anchor. On a 1920 by 1080
// canvas, a full-width banner at the bottom is 1920 wide, whatever size.width says, with anchor
// {0.5, 0}.
BannerPlacement PlaceBanner(const AdSize& size, AdPosition position, glm::vec2 canvasSize) {
    BannerPlacement out;
    out.anchor = AnchorOf(position);
    const float width = size.fullWidth ? canvasSize.x : static_cast<float>(size.width) * SandboxScreenView::kUnitsPerDp;
    const float height = static_cast<float>(size.height) * SandboxScreenView::kUnitsPerDp;
    // A banner wider or taller than the screen is cut to it, as a phone would show it.
    out.size = {std::min(width, canvasSize.x), std::min(height, canvasSize.y)};
    return out;
}

SandboxScreenView* SandboxScreenView::Ensure(engine::Engine& engine) {
    // An existing view is reused, so repeated calls do not stack a second panel and banner.
    if (auto* view = engine.FindObjectOfType<SandboxScreenView>(true)) return view;
    GameObject* root = RootCanvas(engine, "SandboxAdScreen", kPanelSortingOrder);
    return root->AddComponent<SandboxScreenView>();
}

void SandboxScreenView::Awake() {
    BuildPanel();
    BuildBanner();
}

void SandboxScreenView::BuildPanel() {
    engine::Engine& e = engine();
    GameObject* panel = Widget(e, "TestAdPanel", gameObject());
    panel->GetComponent<engine::RectTransform>()->Stretch();
    panel->AddComponent<engine::Image>()->color = kCover;  // catches every press: nothing below is reached
    panel_ = panel;

    engine::Image* card = Box(e, "TestAdCard", panel, Anchor::Center, {0, 0}, kCardSize, kCard);
    // Presses on the card pass through to the full-screen cover behind it, which absorbs them.
    card->raycastTarget = false;
    GameObject* c = card->gameObject();
    // A yellow frame and badge: this is the sandbox's test ad, never a real one.
    for (auto [name, anchor, size] : {std::tuple{"FrameTop", Anchor::Top, glm::vec2(kCardSize.x, 14)},
                                      std::tuple{"FrameBottom", Anchor::Bottom, glm::vec2(kCardSize.x, 14)},
                                      std::tuple{"FrameLeft", Anchor::Left, glm::vec2(14, kCardSize.y)},
                                      std::tuple{"FrameRight", Anchor::Right, glm::vec2(14, kCardSize.y)}})
        Box(e, name, c, anchor, {0, 0}, size, kMark)->raycastTarget = false;
    // Offsets run right and up from the anchor, so {50, -50} at the top left moves the badge
    // inward from both edges.
    engine::Image* badge = Box(e, "TestAdBadge", c, Anchor::TopLeft, {50, -50}, {380, 100}, kMark);
    badge->raycastTarget = false;
    Words(e, "TestAdBadgeText", badge->gameObject(), "TEST AD", 60, Anchor::Center, {0, 0}, {380, 100}, kInk)
        ->fontStyle = engine::FontStyle::Bold;

    kind_ = Words(e, "TestAdKind", c, "", 110, Anchor::Center, {0, 170}, {1400, 150});
    kind_->fontStyle = engine::FontStyle::Bold;
    network_ = Words(e, "TestAdNetwork", c, "", 56, Anchor::Center, {0, 40}, {1400, 80});
    unit_ = Words(e, "TestAdUnit", c, "", 38, Anchor::Center, {0, -40}, {1400, 60}, glm::vec4(0.7f, 0.7f, 0.7f, 1));
    countdown_ = Words(e, "TestAdCountdown", c, "", 64, Anchor::Center, {0, -150}, {1400, 100}, kMark);
    // How far the video has played.
    engine::Image* track = Box(e, "TestAdTrack", c, Anchor::Center, {0, -250}, {1300, 24}, kGrey);
    track->raycastTarget = false;
    engine::Image* played = Box(e, "TestAdPlayed", track->gameObject(), Anchor::Center, {0, 0}, {1300, 24}, kMark);
    // Fills the track, replacing the size given above. The image is then revealed from the left by
    // its fill amount, so progress needs no resizing.
    played->GetComponent<engine::RectTransform>()->Stretch();
    played->raycastTarget = false;
    played->type = engine::ImageType::Filled;
    played->fillMethod = engine::FillMethod::Horizontal;
    played->fillOrigin = engine::fill_origin::Left;
    played_ = played;

    // Shared by the skip and close buttons, so both end the ad as Closed and neither earns a
    // reward. The service is looked up at each press, and without it the press does nothing.
    auto closeTop = [&e] {
        if (auto* n = e.findService<AdNetworks>()) n->screen().CloseTop();
    };
    engine::Button* skip =
        Control(e, "SkipAdBtn", c, "SKIP  >>", Anchor::BottomRight, {-50, 50}, {380, 120}, kMark, kInk);
    skip->onClick.AddListener(closeTop);
    // Kept because SyncPanel shows this button only once a video may be skipped; the X below stays
    // up as long as the panel.
    skip_ = skip->gameObject();
    Control(e, "CloseAdBtn", c, "X", Anchor::TopRight, {-50, -50}, {110, 110}, kGrey, kWhite)
        ->onClick.AddListener(closeTop);
    panel->SetActive(false);
}

void SandboxScreenView::BuildBanner() {
    engine::Engine& e = engine();
    // A separate root canvas gives the banner its own sorting order and lets it show while the ad
    // panel is hidden.
    GameObject* canvas = RootCanvas(e, "SandboxBannerCanvas", kBannerSortingOrder);
    bannerCanvas_ = canvas;
    // This anchor and size are placeholders until SyncBanner places the strip for the actual
    // banner.
    engine::Image* strip = Box(e, "TestBanner", canvas, Anchor::Top, {0, 0}, {640, 100}, kMark);
    auto* tap = strip->gameObject()->AddComponent<engine::Button>();
    tap->targetGraphic = strip;
    tap->onClick.AddListener([&e] {
        if (auto* n = e.findService<AdNetworks>()) n->sandboxDisplay().TapBanner();
    });
    engine::Image* badge = Box(e, "TestBannerBadge", strip->gameObject(), Anchor::Left, {8, 0}, {150, 60}, kInk);
    badge->raycastTarget = false;
    Words(e, "TestBannerBadgeText", badge->gameObject(), "TEST AD", 26, Anchor::Center, {0, 0}, {150, 60}, kMark)
        ->fontStyle = engine::FontStyle::Bold;
    // Centred 80 to the right so it clears the badge: on a strip 640 wide the label spans 160 to
    // 640, while the badge ends at 158.
    bannerLabel_ = Words(e, "TestBannerText", strip->gameObject(), "", 30, Anchor::Center, {80, 0}, {480, 90}, kInk);
    banner_ = strip->gameObject();
    banner_->SetActive(false);
}

void SandboxScreenView::LateUpdate() { Sync(); }

void SandboxScreenView::Sync() {
    AdNetworks* networks = engine().findService<AdNetworks>();
    if (!networks) return;
    SyncPanel(*networks);
    SyncBanner(*networks);
}

void SandboxScreenView::SyncPanel(AdNetworks& networks) {
    GameObject* panel = panel_.get();
    if (!panel) return;
    // A copy, so the ad can be removed by another thread while this frame is being drawn.
    const std::optional<ShownTestAd> top = networks.screen().top();
    if (!top) {
        if (panel->activeSelf()) panel->SetActive(false);
        // Real ids start at 1, so after this reset the next ad is treated as new and its texts are
        // filled in.
        shownId_ = 0;
        return;
    }
    // The titles are written only when the top ad changes; the countdown, bar and skip button
    // below are refreshed on each call.
    if (top->id != shownId_) {
        shownId_ = top->id;
        if (auto* t = kind_.get()) t->text = KindTitle(*top);
        if (auto* t = network_.get()) t->text = NetworkTitle(top->network) + "  -  sandbox test mode";
        if (auto* t = unit_.get()) t->text = top->unit;
        panel->SetActive(true);
    }
    // Valid only because openedAt comes from the same clock, the engine's real time.
    const double elapsed = engine().time().realtimeSinceStartup() - top->openedAt;
    const bool video = top->isVideo();
    if (auto* t = countdown_.get()) {
        if (video) {
            // Rounds up so a started second still counts: 15 s with 3.2 s elapsed leaves 11.8 and
            // shows 12. The 1e-9 stops a rounding error just above 12 from showing 13, and max
            // holds 0 if the ad is still listed after its time.
            const int left = std::max(0, static_cast<int>(std::ceil(top->showSeconds - elapsed - 1e-9)));
            t->text = (top->isRewarded() ? "Reward in " : "Video ends in ") + std::to_string(left) + " s";
        } else {
            t->text = "";
        }
    }
    if (engine::Image* bar = played_.get()) {
        // The bar's parent is the track, so a still interstitial hides both together.
        if (bar->transform()->parent()->gameObject()->activeSelf() != video)
            bar->transform()->parent()->gameObject()->SetActive(video);
        // Three seconds into a 15 s video gives 0.2. A show time of 0 counts as fully played,
        // which avoids dividing by zero.
        bar->set_fillAmount(top->showSeconds > 0 ? static_cast<float>(elapsed / top->showSeconds) : 1.0f);
    }
    if (GameObject* skip = skip_.get()) {
        // With skipAfterSeconds at 5 the button appears once 5 s have passed, the 1e-9 again
        // absorbing rounding. A still ad has only the X.
        const bool skippable = video && elapsed + 1e-9 >= top->skipAfterSeconds;
        if (skip->activeSelf() != skippable) skip->SetActive(skippable);
    }
}

void SandboxScreenView::SyncBanner(AdNetworks& networks) {
    GameObject* strip = banner_.get();
    GameObject* canvas = bannerCanvas_.get();
    if (!strip || !canvas) return;
    const std::optional<TestBanner> b = networks.screen().banner();
    // A banner that has loaded but is hidden, or is wanted but not yet loaded, keeps the strip
    // off.
    const bool shown = b && b->loaded && b->visible;
    if (strip->activeSelf() != shown) strip->SetActive(shown);
    if (!shown) return;
    auto* canvasComponent = canvas->GetComponent<engine::Canvas>();
    const glm::vec2 canvasSize = canvasComponent ? canvasComponent->canvasSize() : glm::vec2(1920, 1080);
    const BannerPlacement place = PlaceBanner(b->size, b->position, canvasSize);
    auto* rect = strip->GetComponent<engine::RectTransform>();
    // Using one point for both anchors and the pivot, with a zero position, sets the strip flush:
    // {1, 0} puts its bottom right corner on the canvas's.
    rect->anchorMin = rect->anchorMax = rect->pivot = place.anchor;
    rect->sizeDelta = place.size;
    rect->set_anchoredPosition({0, 0});
    if (auto* label = bannerLabel_.get()) {
        label->text = b->adUnitId;
        // The 180 leaves room for the badge and a margin. With the label's offset of 80, a strip
        // 640 wide gets a 460 label from 170 to 630; a very narrow strip gets width 0, not a
        // negative one.
        label->GetComponent<engine::RectTransform>()->sizeDelta = {std::max(0.0f, place.size.x - 180), place.size.y};
        // Scales with the strip up to a limit of 28: a height of 50 gives 17, while 100 would give
        // 35 and is held at 28.
        label->fontSize = static_cast<int>(std::min(28.0f, place.size.y * 0.35f));
    }
}

}  // namespace plugins
