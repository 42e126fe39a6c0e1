/*
 * Builds the robot choice screen in one pass: camera and light, a stand carrying a model per
 * catalogue entry, then the canvas with its panels and buttons. Data flows from the catalogue into
 * the controller's Players list, each entry paired with the model made for it. The widgets the
 * controller has to update are stored in its Selection_UI, and most buttons call it back through
 * operations bound by name. The controller therefore has to exist before the widgets, and a panel
 * before the button that shows or hides it.
 */
#include "game/ads/BannerSpot.h"
#include "game/scenes/PlayerSelectionScene.h"

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Models.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ads/Kiv_OfferWall.h"
#include "game/ads/VideoButtonCaption.h"
#include "game/menus/CharacterCatalogue.h"
#include "game/menus/Kiv_PlayerSelection.h"
#include "game/menus/ShowroomStand.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/StorePanel.h"

namespace game {

using engine::Anchor;
using engine::GameObject;
using namespace widgets;

namespace {

// The position is local to the parent, so a part moves and turns with its robot or stand. The size
// goes into the mesh call, and the transform's scale is left alone.
void Part(engine::Engine& e, const char* name, GameObject* parent, engine::MeshShape shape, glm::vec3 at,
          glm::vec3 size, const std::shared_ptr<engine::Material>& paint) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->transform()->set_localPosition(at);
    engine::AddShapeMesh(*g, shape, size, paint);
}

// The name travels with the model: its own canvas shows and hides with it. It sorts below the
// screen's canvas, so the screen's panels cover it.
void AddNameCanvas(engine::Engine& e, const CharacterCatalogue::Entry& robot, GameObject* model) {
    GameObject* nameCanvas = MakeCanvas(e, "NameCanvas", -1);
    nameCanvas->transform()->SetParent(model->transform(), false);
    engine::Text* name =
        Label(e, "RobotName", nameCanvas, robot.attributes.Name, 90, Anchor::Top, {0, -170}, {900, 120});
    name->fontStyle = engine::FontStyle::Bold;
    // Moves the catalogue colour halfway to white so that dark robots still get a readable name: a
    // channel of 0.0 becomes 0.5 and 0.2 becomes 0.6. Alpha stays 1, since 1 * 0.5 + 0.5 = 1.
    name->color = glm::vec4(robot.colour, 1.0f) * 0.5f + glm::vec4(0.5f);
}

// A robot standing on the stand, with its name over the screen: its model when there is one,
// else a stand-in of boxes in its catalogue paint.
GameObject* DisplayModel(engine::Engine& e, const CharacterCatalogue::Entry& robot, GameObject* stand) {
    // This outer object is what the caller keeps. The loaded body or the boxes, and the name
    // canvas too, hang below it, so hiding or showing it acts on the whole robot.
    GameObject* model = e.CreateGameObject(robot.attributes.Name, stand);
    model->transform()->set_localPosition({0, 0, 0});
    auto& models = e.service<engine::Models>();
    // The name is tested before anything is instantiated, because a robot may be listed without a
    // model file. Once the file exists the boxes are not used: if instantiating yields null, only
    // the animation is skipped and the name is still added.
    if (models.Exists(robot.model)) {
        // The robot itself, idling on the stand.
        if (GameObject* body = models.Instantiate(robot.model, model)) {
            auto* idle = body->AddComponent<engine::Animation>();
            // The clips come from the same model file as the body, so the Idle clip chosen next
            // belongs to this robot's own set.
            models.Load(robot.model)->AddClipsTo(*idle);
            idle->clip = models.Load(robot.model)->FindClip("Idle");
        }
        AddNameCanvas(e, robot, model);
        return model;
    }
    // Materials are made anew for each robot and named after its model, so recolouring one robot
    // leaves the others alone. Within a robot they are shared: paint covers torso, head and legs,
    // joints covers hips and arms.
    auto paint = std::make_shared<engine::Material>(robot.model);
    paint->color = glm::vec4(robot.colour, 1.0f);
    auto joints = std::make_shared<engine::Material>(robot.model + "/Joints");
    joints->color = {0.22f, 0.22f, 0.25f, 1.0f};
    // Heights are measured from the model's origin at the top of the platform. Read as full
    // extents, the torso spans 1.15 to 1.95 and the head starts at 1.975, while the hips, 0.925 to
    // 1.175, overlap both torso and legs so that no gap shows.
    Part(e, "Torso", model, engine::MeshShape::Box, {0, 1.55f, 0}, {0.9f, 0.8f, 0.5f}, paint);
    Part(e, "Head", model, engine::MeshShape::Box, {0, 2.15f, 0}, {0.4f, 0.35f, 0.4f}, paint);
    // The visor marks the robot's front (+Z).
    auto visor = std::make_shared<engine::Material>(robot.model + "/Visor");
    visor->color = {0.35f, 0.85f, 1.0f, 1.0f};
    // The head's front face lies at z = 0.2 and the visor spans 0.165 to 0.215, so it stands out
    // by 0.015 and is not buried in the head. Changing the head's depth means moving the visor
    // too.
    Part(e, "Visor", model, engine::MeshShape::Box, {0, 2.18f, 0.19f}, {0.32f, 0.09f, 0.05f}, visor);
    Part(e, "Hips", model, engine::MeshShape::Box, {0, 1.05f, 0}, {0.6f, 0.25f, 0.4f}, joints);
    Part(e, "LeftArm", model, engine::MeshShape::Capsule, {-0.62f, 1.45f, 0}, {0.25f, 0.9f, 0.25f}, joints);
    Part(e, "RightArm", model, engine::MeshShape::Capsule, {0.62f, 1.45f, 0}, {0.25f, 0.9f, 0.25f}, joints);
    // A leg 0.95 long centred at 0.48 ends at about 0.005, just above the platform's top at zero.
    // A longer leg needs a higher centre or it sinks into the stand.
    Part(e, "LeftLeg", model, engine::MeshShape::Capsule, {-0.2f, 0.48f, 0}, {0.3f, 0.95f, 0.3f}, paint);
    Part(e, "RightLeg", model, engine::MeshShape::Capsule, {0.2f, 0.48f, 0}, {0.3f, 0.95f, 0.3f}, paint);
    AddNameCanvas(e, robot, model);
    return model;
}

}  // namespace

void BuildPlayerSelectionScene(engine::Engine& e) {
    GameObject* cameraObj = e.CreateGameObject("Main Camera");
    cameraObj->tag = "MainCamera";
    // The camera stands one unit to the left of the stand, which puts the robots right of the
    // middle and leaves the left side to the stats panel.
    cameraObj->transform()->set_position({-1.0f, 1.6f, -5.5f});
    cameraObj->transform()->set_rotation(engine::math::Euler(8, 0, 0));
    cameraObj->AddComponent<engine::Camera>()->clearFlags = engine::CameraClearFlags::SolidColor;
    GameObject* sun = e.CreateGameObject("Light");
    sun->transform()->set_rotation(engine::math::Euler(50, -30, 0));
    sun->AddComponent<engine::Light>();

    GameObject* stand = e.CreateGameObject("DisplayStand");
    auto* turntable = stand->AddComponent<ShowroomStand>();
    // The robots are modelled facing +Z while the camera is on the -Z side, so the stand is given
    // the camera's transform as the thing to face.
    turntable->FaceTowards = cameraObj->transform();
    auto standPaint = std::make_shared<engine::Material>("Stand");
    standPaint->color = {0.3f, 0.32f, 0.36f, 1.0f};
    // Centred at -0.1 with a height of 0.2, the platform has its top at y = 0, where every model's
    // origin is placed.
    Part(e, "Platform", stand, engine::MeshShape::Cylinder, {0, -0.1f, 0}, {2.4f, 0.2f, 2.4f}, standPaint);

    GameObject* controllerObj = e.CreateGameObject("PlayerSelectionController");
    controllerObj->AddComponent<BannerSpot>();
    auto* screen = controllerObj->AddComponent<Kiv_PlayerSelection>();
    screen->PreviousScene = Scenes::LevelSelection;
    screen->NextScene = Scenes::GamePlay;
    screen->LoadingSequence = true;
    for (const CharacterCatalogue::Entry& robot : CharacterCatalogue::Load(e)) {
        // The catalogue entry is const, so a copy of its attributes takes the model pointer and is
        // then moved into the list. Players keeps the catalogue's order. All the models stand on
        // the same spot, and nothing in this loop hides any of them.
        PlayerAttributes p = robot.attributes;
        p.PlayerObject = DisplayModel(e, robot, stand);
        screen->Players.push_back(std::move(p));
    }
    // A reference, not a copy: the assignments below write straight into the controller's own
    // fields.
    Selection_Elements& ui = screen->Selection_UI;
    // Operations are passed as strings, so the compiler cannot catch a misspelt or renamed one.
    // Rename an operation on the controller and its string here together.
    auto bind = [screen](engine::Button* b, const char* op) { b->onClick.AddBinding(screen, op); };

    GameObject* canvas = MakeCanvas(e, "PlayerSelectionCanvas");
    bind(MakeButton(e, "BackBtn", canvas, "BACK", Anchor::TopLeft, {40, -40}, {240, 110}, kQuiet), "BackBtn");

    // Balance and the store, top right.
    engine::Image* wallet = Panel(e, "Wallet", canvas, Anchor::TopRight, {-160, -40}, {380, 100});
    // The wallet only displays, so it must not catch presses meant for what lies around it.
    wallet->raycastTarget = false;
    Panel(e, "WalletIcon", wallet->gameObject(), Anchor::Left, {20, 0}, {70, 70}, glm::vec4(1.0f))->sprite =
        e.resources().LoadSprite("Store/Coins");
    ui.TotalcashText = Label(e, "TotalcashText", wallet->gameObject(), "0", 54, Anchor::Right, {-20, 0}, {260, 90},
                             engine::TextAnchor::MiddleRight);
    engine::Button* storeBtn = MakeButton(e, "StoreBtn", canvas, "+", Anchor::TopRight, {-40, -40}, {100, 100});

    // The five attributes, left.
    GameObject* stats = Panel(e, "StatsPanel", canvas, Anchor::Left, {40, -20}, {560, 520})->gameObject();
    stats->GetComponent<engine::Image>()->raycastTarget = false;
    // The three arrays run in parallel: index 2 is the caption ACCELERATION, the field
    // Acceleration_Bar and the object of that name. The middle array holds addresses, so the loop
    // can fill the controller's fields. A new attribute needs an entry in each array and a higher
    // loop bound.
    const char* names[] = {"SPEED", "HANDLING", "ACCELERATION", "AIMING", "POWER"};
    engine::Ref<engine::Image>* bars[] = {&ui.Speed_Bar, &ui.Handling_Bar, &ui.Acceleration_Bar, &ui.Aiming_Bar,
                                          &ui.Power_Bar};
    const char* barNames[] = {"Speed_Bar", "Handling_Bar", "Acceleration_Bar", "Aiming_Bar", "Power_Bar"};
    for (int i = 0; i < 5; ++i) {
        // Rows are 95 apart: the first label is at -30 and the fifth at -410, with its bar at -455
        // ending at -481, inside the 520 tall panel. A sixth row would put its bar at -550, below
        // the panel's edge.
        const float y = -30.0f - 95.0f * static_cast<float>(i);
        Label(e, std::string(barNames[i]) + "Label", stats, names[i], 32, Anchor::TopLeft, {30, y}, {500, 40},
              engine::TextAnchor::MiddleLeft);
        *bars[i] = MakeBar(e, barNames[i], stats, Anchor::TopLeft, {30, y - 45}, {500, 26});
    }

    // Browsing, bottom centre.
    engine::Button* prev = MakeButton(e, "PrevBtn", canvas, "<", Anchor::Bottom, {-380, 120}, {130, 130}, kQuiet);
    engine::Button* next = MakeButton(e, "NextBtn", canvas, ">", Anchor::Bottom, {380, 120}, {130, 130}, kQuiet);
    bind(prev, "Previous");
    bind(next, "Next");
    // The controller takes these two as whole objects, while PlayBtn further down takes the button
    // component itself.
    ui.PrevBtn = prev->gameObject();
    ui.NextBtn = next->gameObject();

    // Play or unlock, bottom right; the price is on the unlock button.
    engine::Button* play = MakeButton(e, "PlayBtn", canvas, "PLAY", Anchor::BottomRight, {-40, 60}, {420, 140});
    bind(play, "PlayLevel");
    ui.PlayBtn = play;
    // Unlock has exactly the place and size of Play, so only one of the two should be visible at a
    // time. Its own caption is empty because two labels share the 140 tall face: the price fills
    // 10 to 70 and the word 70 to 130.
    engine::Button* buy = MakeButton(e, "BuyBtn", canvas, "", Anchor::BottomRight, {-40, 60}, {420, 140});
    Label(e, "Label", buy->gameObject(), "UNLOCK", 44, Anchor::Top, {0, -10}, {400, 60})->fontStyle =
        engine::FontStyle::Bold;
    ui.CarPriceCoins = Label(e, "CarPriceCoins", buy->gameObject(), "0", 40, Anchor::Bottom, {0, 10}, {400, 60});
    // Parented to the canvas and not to the unlock button, so hiding that button does not hide
    // this text. It starts at 205, just above the button's top edge at 60 + 140 = 200.
    ui.VideosToUnlock = Label(e, "VideosToUnlock", canvas, "", 30, Anchor::BottomRight, {-20, 205}, {460, 50});
    bind(buy, "BuyCurrentPlayerWithCashPrice");
    ui.buyWithCashBtn = buy->gameObject();
    engine::Image* lockMark =
        Panel(e, "LockedIndicator", canvas, Anchor::Center, {150, 60}, {150, 150}, glm::vec4(1.0f));
    lockMark->sprite = e.resources().LoadSprite("Store/Lock");
    lockMark->raycastTarget = false;
    ui.lockedIndicator = lockMark;

    engine::Button* watch =
        MakeButton(e, "WatchVideoBtn", canvas, "VIDEO: +1000", Anchor::BottomLeft, {40, 60}, {420, 120}, kQuiet);
    bind(watch, "MyRewardedVideo");
    watch->gameObject()->AddComponent<VideoButtonCaption>()->Caption =
        watch->gameObject()->GetComponentInChildren<engine::Text>(true);

    // The offer of a video, a moment after the screen opens, once a session; it leaves the robot and
    // the buttons in view.
    GameObject* offerCard =
        Panel(e, "OfferWall", canvas, Anchor::Bottom, {0, 270}, {700, 150}, {0.16f, 0.19f, 0.26f, 0.97f})->gameObject();
    Label(e, "OfferText", offerCard, "Short of coins? Watch a video: +1000", 36, Anchor::Left, {30, 0}, {450, 120},
          engine::TextAnchor::MiddleLeft);
    // The offer component sits on the controller object, not on the card it manages, so hiding the
    // card does not disable the component.
    auto* offer = controllerObj->AddComponent<Kiv_OfferWall>();
    offer->EnabeOfferWall = true;
    offer->SequenceID = 4;
    offer->OfferWall = offerCard;
    // Both card buttons are bound to the offer component directly, because the bind helper always
    // targets the screen controller.
    MakeButton(e, "OfferWatchBtn", offerCard, "WATCH", Anchor::Right, {-100, 0}, {200, 90})
        ->onClick.AddBinding(offer, "ShowRewardedVideo");
    MakeButton(e, "OfferCloseBtn", offerCard, "X", Anchor::TopRight, {-10, -10}, {60, 60}, kQuiet)
        ->onClick.AddBinding(offer, "Decline");

    // Outcome panels of an unlock, shown for a moment.
    GameObject* unlocked = Cover(e, "CarUnlockPnl", canvas)->gameObject();
    Panel(e, "CarUnlockWindow", unlocked, Anchor::Center, {0, 0}, {1000, 400});
    Label(e, "CarUnlockText", unlocked, "ROBOT UNLOCKED!", 80, Anchor::Center, {0, 0}, {950, 200})->color = kAccent;
    ui.CarUnlockPnl = unlocked;
    // Hidden once its contents are in place. The controller already holds the pointer, so it can
    // show the panel without searching for it.
    unlocked->SetActive(false);
    GameObject* poor = Cover(e, "NotEnoughCoinsPnl", canvas)->gameObject();
    Panel(e, "NotEnoughCoinsWindow", poor, Anchor::Center, {0, 0}, {1200, 400});
    Label(e, "NotEnoughCoinsText", poor, "Not enough coins.\nWatch a video for 1000 coins.", 56, Anchor::Center, {0, 0},
          {1150, 250});
    ui.NotEnoughCoinsPnl = poor;
    poor->SetActive(false);

    // The coin store. Opening it over this screen stops nothing, so closing it only hides it.
    CoinStorePanel store = BuildCoinStorePanel(
        e, canvas, {{"1000 Coins", "coins_video", 0, 1000, "Store/Coins", "FREE \u2014 watch a video"}});
    ui.TotalCashTxtStore = store.coins;
    // Index 0 is the only item in the list passed above. It runs the same operation as the
    // watch-video button, so both paths give the same result. If items are added, this index must
    // follow their order.
    bind(store.items[0], "MyRewardedVideo");
    ShowOnClick(store.close, store.panel, false);
    // The store button was made with the wallet but can only be wired here, since the panel it
    // shows did not exist until now.
    ShowOnClick(storeBtn, store.panel, true);

    GameObject* exitDialogue = Cover(e, "ExitDialogue", canvas)->gameObject();
    GameObject* exitWindow = Panel(e, "ExitWindow", exitDialogue, Anchor::Center, {0, 0}, {1000, 520})->gameObject();
    Label(e, "ExitText", exitWindow, "Do you really want to quit?", 60, Anchor::Center, {0, 80}, {900, 200});
    bind(MakeButton(e, "ExitYesBtn", exitWindow, "Quit", Anchor::Bottom, {-220, 100}, {340, 120}), "Exit");
    // Staying needs no controller operation: the press just hides the dialogue, whereas Quit goes
    // through Exit on the controller.
    ShowOnClick(MakeButton(e, "ExitNoBtn", exitWindow, "Stay", Anchor::Bottom, {220, 100}, {340, 120}, kQuiet),
                exitDialogue, false);
    exitDialogue->SetActive(false);
    screen->ExitDialogue = exitDialogue;

    GameObject* loading = Cover(e, "LoadingScreen", canvas, kBackground)->gameObject();
    Label(e, "LoadingText", loading, "LOADING...", 70, Anchor::Center, {0, 80}, {1000, 120});
    ui.FillBar = MakeBar(e, "LoadingBar", loading, Anchor::Center, {0, -60}, {1100, 50});
    ui.LoadingScreen = loading;
}

}  // namespace game
