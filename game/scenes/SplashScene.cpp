/*
 * Sets up the splash screen: background, logo and a black cover whose transparency is animated.
 * The fade runs through a small state machine with two flags, and the animated alpha reaches the
 * cover's CanvasGroup through a bound property. The splash controller receives the logo, the
 * cover, the next scene and the waiting time, and the ad manager is created last.
 */
#include "game/scenes/SplashScene.h"

#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdsConfig.h"
#include "game/session/Kiv_SplashScreen.h"

namespace game {

namespace {

using namespace engine::widgets;

constexpr float kFadeOutSeconds = 0.8f;  // within the first second of the splash
constexpr float kFadeInSeconds = 1.0f;   // within WaitTime, so the screen is dark when the menu comes

std::shared_ptr<engine::AnimationClip> AlphaClip(const char* name, float from, float to, float seconds) {
    auto clip = std::make_shared<engine::AnimationClip>(name, seconds, engine::WrapMode::Once);
    // The empty path and the name "alpha" must match the BindProperty call in BuildSplashScene, or
    // the curve has no setter to drive.
    clip->SetCurve("", "alpha", engine::AnimationCurve::Linear(0.0f, from, seconds, to));
    return clip;
}

// A black cover over the screen: opaque at first, cleared while "Out" is set, back while "In" is set.
engine::ControllerPtr FadeController() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "SplashFade";
    // Set one flag at a time: with both set, the conditions from FadeOut to FadeIn and back hold
    // together and the cover has no settled state.
    c->AddBool("In").AddBool("Out");
    engine::AnimatorLayer& layer = c->AddLayer();
    // Running from 1 to 1, this clip holds the cover opaque until a flag is set.
    layer.AddState("Covered", engine::Motion(AlphaClip("Covered", 1.0f, 1.0f, 0.1f)));
    layer.AddState("FadeOut", engine::Motion(AlphaClip("FadeOut", 1.0f, 0.0f, kFadeOutSeconds)));
    layer.AddState("FadeIn", engine::Motion(AlphaClip("FadeIn", 0.0f, 1.0f, kFadeInSeconds)));
    layer.AddTransition("Covered", "FadeOut").If("Out");
    layer.AddTransition("Covered", "FadeIn").If("In");
    layer.AddTransition("FadeOut", "FadeIn").If("In");
    layer.AddTransition("FadeIn", "FadeOut").If("Out");
    return c;
}

}  // namespace

void BuildSplashScene(engine::Engine& e) {
    engine::GameObject* canvas = MakeCanvas(e, "SplashCanvas");
    Cover(e, "Background", canvas, {0.06f, 0.07f, 0.09f, 1.0f});

    engine::Image* logoImage = Picture(e, "GameLogo", canvas, e.resources().LoadSprite("Splash/Logo"),
                                       engine::Anchor::Center, {0.0f, 0.0f}, {900.0f, 360.0f});
    engine::GameObject* logo = logoImage->gameObject();
    if (!logoImage->sprite) {
        // Without the artwork the logo is the game's name.
        logoImage->color = {0.0f, 0.0f, 0.0f, 0.0f};
        Label(e, "Title", logo, "IRONFOLD", 160, engine::Anchor::Stretch, {}, {}, engine::TextAnchor::MiddleCenter,
              {0.95f, 0.72f, 0.18f, 1.0f})
            ->fontStyle = engine::FontStyle::Bold;
    }
    // The logo starts hidden, and the splash controller gets the object to show. The fallback
    // title is its child, so it appears with it.
    logo->SetActive(false);

    engine::Image* cover = Cover(e, "Fadded", canvas, {0.0f, 0.0f, 0.0f, 1.0f});
    engine::GameObject* fade = cover->gameObject();
    cover->raycastTarget = false;
    auto* group = fade->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    auto* animator = fade->AddComponent<engine::Animator>();
    animator->applyRootMotion = false;
    animator->set_controller(FadeController());
    // The callback keeps a Ref and checks it on each call, so an alpha arriving after the group is
    // destroyed is dropped.
    engine::Ref<engine::CanvasGroup> groupRef(group);
    animator->BindProperty("", "alpha", [groupRef](float a) {
        if (engine::CanvasGroup* g = groupRef.get()) g->set_alpha(a);
    });

    engine::GameObject* controller = e.CreateGameObject("SplashController");
    auto* splash = controller->AddComponent<Kiv_SplashScreen>();
    splash->GameLogo = logo;
    splash->Fadded = fade;
    splash->NextScene = Scenes::MainMenu;
    splash->WaitTime = 1.5f;

    // The ad manager must exist before the first ad request; it survives every later load.
    ads::CreateAdManager(e);
}

}  // namespace game
