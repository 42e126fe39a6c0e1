/*
 * Builds the main menu as one canvas of buttons and full-screen panels around a single
 * Kiv_MainMenu controller. Clicks take two routes: those that need game logic are bound to a named
 * operation of the controller, while those that only open or close a panel go through ShowOnClick
 * and never reach it. Some buttons use both, such as the ones that accept the consent or confirm
 * the reset. Panels are created after the buttons they have to cover, and the controller gets its
 * pointers to them at the very end, once they exist.
 */
#include "game/ads/BannerSpot.h"
#include "game/scenes/MainMenuScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsConfig.h"
#include "game/ads/Testing.h"
#include "game/menus/Kiv_MainMenu.h"
#include "game/menus/StudioLinks.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/NativeAdSlot.h"
#include "game/scenes/PromotionPanel.h"

namespace game {

using engine::Anchor;
using namespace widgets;

namespace {

constexpr const char* kHelpText =
    "Walk and fight as a robot, or fold into a car and race.\n"
    "Left stick: move. Right side: aim and fire. Fold button: robot or car.\n"
    "Complete every objective of a level to win it and open the next one.\n"
    "Watch videos for coins and spend them on new robots and repairs.";

constexpr const char* kConsentText =
    "We use your device's advertising identifier to show ads and keep the game free. "
    "Read our privacy policy and terms of use, then accept to continue.";

}  // namespace

void BuildMainMenuScene(engine::Engine& e) {
    engine::GameObject* camera = e.CreateGameObject("Main Camera");
    camera->tag = "MainCamera";
    camera->AddComponent<engine::Camera>()->clearFlags = engine::CameraClearFlags::SolidColor;

    engine::GameObject* controllerObj = e.CreateGameObject("MainMenuController");
    controllerObj->AddComponent<BannerSpot>();
    auto* menu = controllerObj->AddComponent<Kiv_MainMenu>();
    menu->NextScene = Scenes::LevelSelection;
    // Read once while the scene is built; the controller keeps the four links it needs for its
    // buttons.
    const StudioLinks links = StudioLinks::Load(e);
    menu->MoreGamesLink = links.moreGames;
    menu->PrivacyLink = links.privacy;
    menu->TermsLink = links.terms;
    menu->RateLink = links.rateApp;

    engine::GameObject* music = e.CreateGameObject("MenuMusic");
    auto* musicSource = music->AddComponent<engine::AudioSource>();
    musicSource->clip = SoundClip(e, "music_menu.wav", 10.0);
    musicSource->loop = true;
    musicSource->playOnAwake = true;

    engine::GameObject* canvas = MakeCanvas(e, "MainMenuCanvas");
    Cover(e, "Background", canvas, kBackground);
    engine::Text* title = Label(e, "Title", canvas, "IRONFOLD", 150, Anchor::Top, {0, -110}, {1400, 200});
    title->fontStyle = engine::FontStyle::Bold;
    title->color = kAccent;

    // The second argument names an operation of the controller, which need not match the widget's
    // name: MoreGamesBtn runs "MoreFunBtn" and RateBtn runs "ShowRateUs". The menu pointer is
    // captured by value, and the lambda itself is needed only during the build.
    auto bind = [menu](engine::Button* b, const char* op) { b->onClick.AddBinding(menu, op); };
    bind(MakeButton(e, "PlayBtn", canvas, "PLAY", Anchor::Center, {0, -20}, {520, 150}), "PlayBtn");

    // Small buttons along the bottom edge.
    bind(MakeButton(e, "MoreGamesBtn", canvas, "More games", Anchor::BottomLeft, {40, 50}, {320, 100}, kQuiet),
         "MoreFunBtn");
    // Privacy and Terms sit side by side around the middle: at 320 wide and 180 off centre, they
    // leave a gap of 40 between them.
    bind(MakeButton(e, "PrivacyBtn", canvas, "Privacy", Anchor::Bottom, {-180, 50}, {320, 100}, kQuiet), "Privacy");
    bind(MakeButton(e, "TermsBtn", canvas, "Terms", Anchor::Bottom, {180, 50}, {320, 100}, kQuiet), "Terms");
    // Resetting asks first: it cannot be undone.
    engine::Button* reset =
        MakeButton(e, "ResetBtn", canvas, "Reset progress", Anchor::BottomRight, {-40, 50}, {320, 100}, kQuiet);

    // Round buttons in the top corners.
    engine::Button* rate = MakeButton(e, "RateBtn", canvas, "Rate us", Anchor::TopRight, {-40, -40}, {280, 110});
    bind(rate, "ShowRateUs");
    engine::Button* help = MakeButton(e, "HelpBtn", canvas, "Help", Anchor::TopLeft, {40, -40}, {200, 110}, kQuiet);
    // Starts 30 to the right of Help, which begins at 40 and is 200 wide.
    engine::Button* quit = MakeButton(e, "QuitBtn", canvas, "Quit", Anchor::TopLeft, {270, -40}, {200, 110}, kQuiet);

    // Help panel.
    engine::GameObject* helpScreen = Cover(e, "HelpScreen", canvas)->gameObject();
    engine::GameObject* helpWindow =
        Panel(e, "HelpWindow", helpScreen, Anchor::Center, {0, 0}, {1300, 760})->gameObject();
    Label(e, "HelpTitle", helpWindow, "How to play", 70, Anchor::Top, {0, -80}, {1200, 100});
    Label(e, "HelpText", helpWindow, kHelpText, 40, Anchor::Center, {0, 0}, {1200, 420});
    // The last argument is the state the click gives the panel: false closes it here, and true
    // opens it from the Help button below.
    ShowOnClick(MakeButton(e, "HelpCloseBtn", helpWindow, "Close", Anchor::Bottom, {0, 90}, {340, 110}), helpScreen,
                false);
    ShowOnClick(help, helpScreen, true);

    // Consent panel: shown until consent is recorded; accepting also takes it away at once.
    engine::GameObject* consent = Cover(e, "GDPRPanel", canvas)->gameObject();
    engine::GameObject* consentWindow =
        Panel(e, "GDPRWindow", consent, Anchor::Center, {0, 0}, {1300, 700})->gameObject();
    Label(e, "GDPRTitle", consentWindow, "Your privacy", 70, Anchor::Top, {0, -80}, {1200, 100});
    Label(e, "GDPRText", consentWindow, kConsentText, 40, Anchor::Center, {0, 60}, {1200, 260});
    // The same two operations as the small buttons at the bottom edge, repeated here because the
    // consent cover lies over those.
    bind(MakeButton(e, "GDPRPrivacyBtn", consentWindow, "Privacy policy", Anchor::Bottom, {-330, 200}, {400, 90},
                    kQuiet),
         "Privacy");
    bind(MakeButton(e, "GDPRTermsBtn", consentWindow, "Terms of use", Anchor::Bottom, {330, 200}, {400, 90}, kQuiet),
         "Terms");
    engine::Button* accept = MakeButton(e, "AcceptBtn", consentWindow, "Accept", Anchor::Bottom, {0, 50}, {420, 120});
    // Two handlers share this click: the controller's operation is added first, then the one that
    // hides the panel.
    bind(accept, "Accept");
    ShowOnClick(accept, consent, false);

    // The studio's other games, cycling on the right; a native ad on the left when the ad
    // settings name one for this screen.
    BuildCrossPromotion(e, "", canvas, Promo::Banner, Anchor::Right, {-60, -40});
    // Returns null when the settings name no ad for "MainMenu"; the result is not needed, so the
    // menu is simply built without the panel.
    PlaceNativeAd(e, "MainMenu", canvas, Anchor::Left, {60, -40});
    if (ads::Settings(e).testButtons) {
        // A tester's row: walk the ad sequences 0 to 3 by hand.
        auto* testing = controllerObj->AddComponent<Testing>();
        // Operation names count from 1 while the button captions count from 0, so the button
        // reading "Ad 0" is TestAd1Btn and runs ShowAd1. The x offsets come out as -300, -100, 100
        // and 300, which leaves 20 between buttons 180 wide.
        const char* ops[] = {"ShowAd1", "ShowAd2", "ShowAd3", "ShowAd4"};
        for (int i = 0; i < 4; ++i)
            MakeButton(e, std::string("TestAd") + std::to_string(i + 1) + "Btn", canvas,
                       "Ad " + std::to_string(i), Anchor::Bottom, {-300.0f + 200.0f * float(i), 190}, {180, 70},
                       kQuiet)
                ->onClick.AddBinding(testing, ops[i]);
    }

    engine::GameObject* resetDialogue = Cover(e, "ResetDialogue", canvas)->gameObject();
    engine::GameObject* resetWindow =
        Panel(e, "ResetWindow", resetDialogue, Anchor::Center, {0, 0}, {1100, 560})->gameObject();
    Label(e, "ResetText", resetWindow, "Reset all progress?\nLevels, robots and coins are lost for good.", 52,
          Anchor::Center, {0, 90}, {1000, 240});
    engine::Button* resetYes =
        MakeButton(e, "ResetYesBtn", resetWindow, "Reset", Anchor::Bottom, {-220, 90}, {340, 120});
    // Only this button erases anything. It also closes the dialogue, as the Keep button does
    // without calling the controller.
    bind(resetYes, "ResetSaveData");
    ShowOnClick(resetYes, resetDialogue, false);
    ShowOnClick(MakeButton(e, "ResetNoBtn", resetWindow, "Keep", Anchor::Bottom, {220, 90}, {340, 120}, kQuiet),
                resetDialogue, false);
    ShowOnClick(reset, resetDialogue, true);
    // Hidden here because the controller is given no pointer to this dialogue, unlike the help,
    // exit and consent panels handed over below. Without this line it would cover the menu from
    // the start.
    resetDialogue->SetActive(false);

    // Quit dialog, over everything.
    engine::GameObject* exitDialogue = Cover(e, "ExitDialogue", canvas)->gameObject();
    engine::GameObject* exitWindow =
        Panel(e, "ExitWindow", exitDialogue, Anchor::Center, {0, 0}, {1000, 520})->gameObject();
    Label(e, "ExitText", exitWindow, "Do you really want to quit?", 60, Anchor::Center, {0, 80}, {900, 200});
    bind(MakeButton(e, "ExitYesBtn", exitWindow, "Quit", Anchor::Bottom, {-220, 100}, {340, 120}), "Exit");
    ShowOnClick(MakeButton(e, "ExitNoBtn", exitWindow, "Stay", Anchor::Bottom, {220, 100}, {340, 120}, kQuiet),
                exitDialogue, false);
    ShowOnClick(quit, exitDialogue, true);

    // These come last because the panels must exist first. Despite its name, gdprBtn receives the
    // whole consent panel rather than a button, so switching it affects the window and everything
    // in it.
    menu->HelpScreen = helpScreen;
    menu->ExitDialogue = exitDialogue;
    menu->gdprBtn = consent;
    menu->RateBtn = rate->gameObject();
}

}  // namespace game
