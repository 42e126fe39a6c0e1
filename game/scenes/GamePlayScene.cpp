#include "game/ads/BannerSpot.h"
#include "game/scenes/GamePlayScene.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputCover.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "plugins/vehicle/CarController.h"
#include "plugins/vehicle/CarPrefab.h"
#include "plugins/vehicle/ChaseCamera.h"
#include "game/scenes/MenuWidgets.h"
#include "game/scenes/PromotionPanel.h"
#include "game/menus/StoreGamePlay.h"
#include "game/scenes/StorePanel.h"
#include "game/actors/TestDrive.h"
#include "game/session/AutoType.h"
#include "game/session/GameManager.h"
#include "game/session/GameTutorial.h"
#include "game/session/KivDemo.h"
#include "game/session/Kiv_GameController.h"
#include "game/session/LevelInstruction.h"
#include "game/session/TriggerEvent.h"
#include "game/actors/LevelLayout.h"
#include "game/actors/PlayerCarPrefabs.h"
#include "game/actors/PlayerPrefabs.h"
#include "game/actors/ScenePrefabs.h"
#include "game/actors/TransformationSpider.h"
#include "engine/anim/Animator.h"
#include "game/scenes/CarFormControls.h"
#include "game/scenes/GamePlayControls.h"

namespace game {

namespace {

using namespace widgets;
using engine::Anchor;
using engine::GameObject;
using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr int kRobots = 3;
constexpr float kOutcomeDelay = 1.5f;  // seconds between the outcome and its panel
const vec4 kPanelColour{0.05f, 0.06f, 0.08f, 0.92f};
// The outcome panels hide what lies under them (the briefing may still be up when a level is lost).
const vec4 kOutcomeColour{0.05f, 0.06f, 0.08f, 1.0f};
const vec4 kButtonColour{0.95f, 0.72f, 0.18f, 1.0f};
const vec4 kButtonText{0.08f, 0.08f, 0.1f, 1.0f};
const vec2 kButtonSize{360.0f, 110.0f};

// ---------------------------------------------------------------- world pieces

std::shared_ptr<engine::Material> Colour(const std::string& name, vec4 colour) {
    auto m = std::make_shared<engine::Material>(name);
    m->color = colour;
    return m;
}

GameObject* Block(engine::Engine& e, const std::string& name, GameObject* parent, vec3 position, vec3 size,
                  engine::MeshShape shape, const std::shared_ptr<engine::Material>& material) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->transform()->set_position(position);
    engine::AddShapeMesh(*g, shape, size, material);
    return g;
}

GameObject* Marker(engine::Engine& e, const std::string& name, GameObject* parent,
                   const LevelCatalogue::Placement& at) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->transform()->set_position(at.position);
    g->transform()->set_rotation(engine::math::Euler(vec3(0.0f, at.heading, 0.0f)));
    return g;
}

// The sound files are optional: without one the clip still has its length for the mixer.
std::shared_ptr<engine::AudioClip> Clip(engine::Engine& e, const std::string& name, const std::string& file,
                                        double seconds) {
    return widgets::SoundClip(e, name, file + ".wav", seconds);
}

engine::AudioSource* Source(GameObject* g, std::shared_ptr<engine::AudioClip> clip, bool loop, bool playOnAwake) {
    auto* s = g->AddComponent<engine::AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    s->playOnAwake = playOnAwake;
    return s;
}

// ---------------------------------------------------------------- the scene

struct Built {
    Kiv_GameController* controller = nullptr;
    KivDemo* demo = nullptr;
};

// The level being played: the session's, or the first when that is not in the catalogue (the
// controller falls back the same way).
size_t ChosenIndex(const LevelCatalogue& catalogue) {
    const int current = GameManager::Instance().CurrentLevel;
    return current >= 1 && current <= static_cast<int>(catalogue.levels.size()) ? static_cast<size_t>(current - 1) : 0;
}

void BuildSounds(engine::Engine& e, Kiv_GameController& c) {
    GameObject* sfx = e.CreateGameObject("SFXController");
    GameObject* music = e.CreateGameObject("BGMusic", sfx);
    engine::AudioSource* loop = Source(music, Clip(e, "GameplayLoop", "music_gameplay", 96.0), true, true);
    loop->set_volume(0.6f);
    c.SFX_Elements.BGMusicLoops.push_back(music);

    GameObject* countdown = e.CreateGameObject("CountDown", sfx);
    Source(countdown, Clip(e, "CountdownTick", "countdown_beep", 1.0), true, true);
    countdown->SetActive(false);
    c.SFX_Elements.CountDown = countdown;

    c.SFX_Elements.LevelCompleteSFX = Clip(e, "LevelComplete", "level_complete", 3.0);
    c.SFX_Elements.LevelFailedSFX = Clip(e, "LevelFailed", "level_failed", 3.0);
    c.SFX_Elements.TextSound = Clip(e, "TypeClick", "type_tick", 0.05);
}

// The tutorial's messages on a canvas of their own inside the level, so they go with it; each
// message's button reports that the player has read and done what it asked.
void BuildTutorial(engine::Engine& e, GameObject* level, const std::vector<std::string>& messages) {
    GameObject* canvasObj = Widget(e, "TutorialCanvas", level);
    canvasObj->AddComponent<engine::Canvas>();
    auto* tutorial = canvasObj->AddComponent<GameTutorial>();

    // Under the top bar, clear of the robot in the middle, the stick and the buttons under the
    // thumbs; the refill's short messages share this place.
    GameObject* panel =
        Panel(e, "MsgPanel", canvasObj, Anchor::Top, {0.0f, -290.0f}, {1000.0f, 320.0f}, kPanelColour)->gameObject();
    panel->SetActive(false);
    tutorial->MsgPanel = panel;

    for (size_t i = 0; i < messages.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        GameObject* msg = Widget(e, "TutorialMsg" + std::to_string(number), panel);
        msg->GetComponent<engine::RectTransform>()->Stretch();
        // Three lines of text in the upper part, the button in the lower: the two never meet.
        Label(e, "TutorialText" + std::to_string(number), msg, messages[i], 44, Anchor::Top, {0.0f, -25.0f},
              {940.0f, 150.0f});
        engine::Button* ok = MakeButton(e, "TutorialOkBtn" + std::to_string(number), msg, "GOT IT", Anchor::Bottom,
                                        {0.0f, 25.0f}, {300.0f, 90.0f}, kButtonColour, kButtonText);
        ok->onClick.AddBinding(tutorial, "ShowInstruction", engine::Value(number));
        msg->SetActive(false);
        tutorial->Instruction.push_back(msg);
    }
}

// A parked car with its own chase camera, drawn over the level's cameras while someone drives.
void BuildTestDrive(engine::Engine& e, GameObject* level, const LevelCatalogue::Placement& at) {
    vehicle::CarSpec def;
    def.name = "TestCar";
    def.position = at.position + vec3(0.0f, 0.6f, 0.0f);
    def.heading = at.heading;
    GameObject* car = vehicle::BuildCar(e, def, level);
    vehicle::ChaseCamera* chase = vehicle::BuildChaseCamera(e, car, "TestCarCamera");
    chase->transform()->SetParent(level->transform(), true);
    auto* camera = chase->GetComponent<engine::Camera>();
    camera->depth = 10.0f;
    camera->farClipPlane = 1500.0f;
    auto* drive = car->AddComponent<TestDrive>();
    drive->car = car->GetComponent<vehicle::CarController>();
    drive->camera = camera;
}

void BuildLevels(engine::Engine& e, const LevelCatalogue& catalogue, Built& b) {
    Kiv_GameController& c = *b.controller;
    GameObject* spawns = e.CreateGameObject("SpawnPoints");
    auto goal = Colour("FinishPoint", {0.2f, 1.0f, 0.45f, 0.35f});
    auto crate = Colour("Item", {0.85f, 0.55f, 0.2f, 1.0f});

    // Only the level to be played gets its objects; every other record keeps its data.
    const size_t chosen = ChosenIndex(catalogue);
    for (size_t i = 0; i < catalogue.levels.size(); ++i) {
        const LevelCatalogue::Level& entry = catalogue.levels[i];
        const std::string n = std::to_string(i + 1);
        c.SpawnPoints.push_back(Marker(e, "SpawnPoint_" + n, spawns, entry.spawn));

        Level_Data data;
        data.isTimeBased = entry.isTimeBased;
        data.Minutes = entry.minutes;
        data.Seconds = entry.seconds;
        data.GiveReward = entry.giveReward;
        data.RewardLevels = entry.rewardLevels;
        data.LevelDetails = entry.details;
        if (i != chosen) {
            for (const auto& objective : entry.objectives) {
                Objectives_Info info;
                info.Instruction = objective.instruction;
                data.Objectives.push_back(std::move(info));
            }
            c.Levels.push_back(std::move(data));
            continue;
        }
        GameObject* level = e.CreateGameObject("Level_" + n);
        data.LevelObject = level;
        layout::Build(e, level, entry);
        layout::ApplySky(e, level, entry);

        for (size_t k = 0; k < entry.objectives.size(); ++k) {
            Objectives_Info objective;
            objective.Instruction = entry.objectives[k].instruction;
            if (const auto& box = entry.objectives[k].finishPoint) {
                GameObject* fp = e.CreateGameObject("FinishPoint_" + n + "_" + std::to_string(k + 1), level);
                fp->transform()->set_position(box->position);
                auto* trigger = fp->AddComponent<engine::BoxCollider>();
                trigger->set_isTrigger(true);
                trigger->set_size(box->size);
                fp->AddComponent<TriggerEvent>()->onTriggerEnter.AddBinding(b.demo, "TaskComplete");
                GameObject* glow = Block(e, "Glow", fp, box->position, box->size, engine::MeshShape::Box, goal);
                glow->GetComponent<engine::MeshRenderer>()->castShadows = false;
                objective.FinishPoint = fp;
            }
            data.Objectives.push_back(std::move(objective));
        }

        for (const auto& item : entry.items) {
            GameObject* obj = Block(e, item.name, level, vec3(0.0f), vec3(1.0f), engine::MeshShape::Box, crate);
            GameObject* at = Marker(e, item.name + "Spawn", level, item.spawn);
            data.Items.push_back({obj, at->transform()});
        }

        if (!entry.tutorial.empty()) BuildTutorial(e, level, entry.tutorial);
        if (entry.testDrive) BuildTestDrive(e, level, *entry.testDrive);
        level->SetActive(false);  // the controller shows it when the level starts
        c.Levels.push_back(std::move(data));
    }
    // The last level of the catalogue is the last one playable, so NextLevel stops there.
    c.PlayableLevels = static_cast<int>(catalogue.levels.size());
}

// The three robots (the controller switches on the chosen one), the robot's camera rig, the car
// they fold into with its chase camera, their transformation models and the fold itself.
void BuildPlayers(engine::Engine& e, Kiv_GameController& c) {
    const vec4 paint[kRobots] = {{0.8f, 0.15f, 0.12f, 1.0f}, {0.15f, 0.35f, 0.85f, 1.0f}, {0.9f, 0.8f, 0.15f, 1.0f}};
    std::vector<GameObject*> robots;
    for (int i = 0; i < kRobots; ++i) {
        const std::string n = std::to_string(i + 1);
        GameObject* body = BuildWalkingRobot(e, "PlayerRobot" + n, Colour("Robot" + n, paint[i]), "robot_" + n);
        robots.push_back(body);
        c.PlayerBody.push_back(body);
    }
    GameObject* rig = BuildRobotCameraRig(e, robots);

    PlayerCar car = BuildPlayerCar(e, kRobots);
    c.PlayerCars = car.car;
    for (GameObject* model : car.models) c.PlayerCarsObjz.push_back(model);

    GameObject* fold = e.CreateGameObject("TransformationSpider");
    auto* spider = fold->AddComponent<TransformationSpider>();
    spider->CarsPlayer = car.car;
    spider->RoboCamera = rig;
    spider->CarCamera = car.camera->gameObject();
    spider->Targets = car.camera;
    for (int k = 1; k <= kRobots; ++k) {
        spider->RoboPlayer.push_back(robots[static_cast<size_t>(k - 1)]);
        GameObject* model = BuildTransformationModel(e, k);
        spider->Animation.push_back(model);
        spider->_Animator.push_back(model ? model->GetComponent<engine::Animator>() : nullptr);
    }
    spider->transformClip = Clip(e, "Transform", "transform", 1.3);
    spider->sound = Source(fold, nullptr, false, false);
}

// The top bar (level number, timer, help, sound, pause), the reset button under the timer, and the
// player's controls. The coin balance comes with the store's button (BuildUi).
GamePlayControls BuildHud(engine::Engine& e, GameObject* canvas, Kiv_GameController& c, GameObject* pauseMenu,
                          GameObject* help) {
    GameObject* hud = Widget(e, "HUD", canvas);
    hud->GetComponent<engine::RectTransform>()->Stretch();

    // Over the map, on a dark plate like the timer's: white letters alone vanish into a light sky.
    GameObject* levelPlate =
        Panel(e, "CurrentLevelPlate", hud, Anchor::TopLeft, {40.0f, -24.0f}, {170.0f, 62.0f}, kPanelColour)->gameObject();
    c.Game_Elements.CurrentLevelTxt = Label(e, "CurrentLevelTxt", levelPlate, "1/15", 48, Anchor::Stretch, {}, {});

    GameObject* timer =
        Panel(e, "Timer", hud, Anchor::Top, {0.0f, -30.0f}, {300.0f, 90.0f}, kPanelColour)->gameObject();
    engine::Text* timerText = Label(e, "Timer_txt", timer, "00:00", 60, Anchor::Stretch, {}, {});
    c.Game_Elements.Timer = timer;
    c.Game_Elements.Timer_txt = timerText;

    engine::Button* pause = MakeButton(e, "PauseBtn", hud, "II", Anchor::TopRight, {-40.0f, -30.0f}, {110.0f, 100.0f},
                                       kButtonColour, kButtonText);
    ShowOnClick(pause, pauseMenu, true);
    pause->onClick.AddBinding(&c, "PauseGame");

    engine::Toggle* toggle = MakeToggle(e, "DhumDhum", hud, "SoundOn", Anchor::TopRight, {-180.0f, -30.0f},
                                        {100.0f, 100.0f}, kPanelColour, kButtonColour);
    toggle->onValueChanged.AddBinding(&c, "BandBaja");
    c.Game_Elements.DhumDhum = toggle;
    // The note over the lit or dark box says what the toggle is for.
    Label(e, "SoundIcon", toggle->gameObject(), "\u266A", 64, Anchor::Stretch, {}, {})->fontStyle =
        engine::FontStyle::Bold;

    engine::Button* helpBtn = MakeButton(e, "HelpBtn", hud, "?", Anchor::TopRight, {-310.0f, -30.0f}, {100.0f, 100.0f},
                                         kButtonColour, kButtonText);
    ShowOnClick(helpBtn, help, true);
    helpBtn->onClick.AddBinding(&c, "StorePlay");

    // For a robot that got stuck: back to the level's start. Under the timer, away from the
    // thumbs' controls.
    MakeButton(e, "RepositionBtn", hud, "RESET", Anchor::Top, {0.0f, -140.0f}, {240.0f, 80.0f}, kButtonColour,
               kButtonText)
        ->onClick.AddBinding(&c, "RepositionPlayer");

    return BuildGamePlayControls(hud, c);
}

GameObject* BuildStartingPanel(engine::Engine& e, GameObject* canvas, Kiv_GameController& c) {
    // Opaque, so the level's first tutorial message waits unseen behind it. The robot takes no
    // input until the player has read the briefing and pressed okay or skip: the level starts then.
    GameObject* panel = Cover(e, "StartingPanel", canvas, kOutcomeColour)->gameObject();
    panel->AddComponent<engine::InputCover>()->reason = "briefing";
    Label(e, "BriefingTitle", panel, "MISSION BRIEFING", 72, Anchor::Top, {0.0f, -140.0f}, {1200.0f, 120.0f});
    engine::Text* briefing = Label(e, "BriefingText", panel, "", 48, Anchor::Center, {0.0f, 40.0f}, {1300.0f, 420.0f},
                                   engine::TextAnchor::UpperLeft);
    auto* typer = panel->AddComponent<AutoType>();
    typer->T = briefing;
    typer->sound = c.SFX_Elements.TextSound;
    Source(panel, nullptr, false, false)->set_volume(0.5f);
    auto* instruction = panel->AddComponent<LevelInstruction>();
    instruction->Controller = &c;

    engine::Button* okay = MakeButton(e, "OkayBtn", panel, "OKAY", Anchor::Bottom, {180.0f, 150.0f}, kButtonSize,
                                      kButtonColour, kButtonText);
    engine::Button* skip = MakeButton(e, "SkipBtn", panel, "SKIP", Anchor::Bottom, {-180.0f, 150.0f}, kButtonSize,
                                      kButtonColour, kButtonText);
    for (engine::Button* b : {okay, skip}) {
        ShowOnClick(b, panel, false);
        b->onClick.AddBinding(instruction, "PlayLevel");
    }
    okay->gameObject()->SetActive(false);
    instruction->OkayButton = okay->gameObject();
    instruction->SkipButton = skip->gameObject();
    c.StartingPanel = panel;
    return panel;
}

// Retry and main-menu buttons of an outcome panel.
void OutcomeButtons(engine::Engine& e, GameObject* panel, const std::string& prefix, Kiv_GameController& c, float x) {
    MakeButton(e, prefix + "RetryBtn", panel, "RETRY", Anchor::Bottom, {x, 180.0f}, kButtonSize, kButtonColour,
               kButtonText)
        ->onClick.AddBinding(&c, "RetryLevel");
    MakeButton(e, prefix + "MenuBtn", panel, "MAIN MENU", Anchor::Bottom, {x + 420.0f, 180.0f}, kButtonSize,
               kButtonColour, kButtonText)
        ->onClick.AddBinding(&c, "MainMenu");
}

GamePlayControls BuildUi(engine::Engine& e, Kiv_GameController& c) {
    GameObject* canvas = MakeCanvas(e, "GameCanvas", 1);
    Game_Dialogues& d = c.Game_Elements;

    // The panels the HUD opens exist before it, then move above it and the starting panel (later
    // siblings draw on top).
    GameObject* pauseMenu = Cover(e, "PauseMenu", canvas, kPanelColour)->gameObject();
    GameObject* help = Cover(e, "HelpScreen", canvas, kPanelColour)->gameObject();
    GameObject* exit = Cover(e, "GameExit", canvas, kPanelColour)->gameObject();
    GamePlayControls controls = BuildHud(e, canvas, c, pauseMenu, help);
    // One balance on the screen: the store's, beside the refill button.
    GamePlayStore store = AddGamePlayStore(e, canvas, &c);
    controls.coins = store.display->TotalCashTxtGamePlay;
    c.Game_Elements.TotalCoins = controls.coins;
    BuildStartingPanel(e, canvas, c);
    for (GameObject* g : {pauseMenu, help, exit})
        g->transform()->SetSiblingIndex(canvas->transform()->childCount() - 1);

    Label(e, "PauseTitle", pauseMenu, "PAUSED", 90, Anchor::Top, {0.0f, -200.0f}, {800.0f, 140.0f});
    engine::Button* resume = MakeButton(e, "ResumeBtn", pauseMenu, "RESUME", Anchor::Center, {0.0f, 120.0f},
                                        kButtonSize, kButtonColour, kButtonText);
    ShowOnClick(resume, pauseMenu, false);
    resume->onClick.AddBinding(&c, "ResumeGame");
    MakeButton(e, "PauseRetryBtn", pauseMenu, "RETRY", Anchor::Center, {0.0f, -20.0f}, kButtonSize, kButtonColour,
               kButtonText)
        ->onClick.AddBinding(&c, "RetryLevel");
    ShowOnClick(MakeButton(e, "PauseExitBtn", pauseMenu, "MAIN MENU", Anchor::Center, {0.0f, -160.0f}, kButtonSize,
                           kButtonColour, kButtonText),
                exit, true);

    Label(e, "HelpText", help,
          "Reach the glowing finish points one after another. Walk with the left stick, fight with the "
          "buttons on the right, and fold into a car to cover ground fast.",
          48, Anchor::Center, {0.0f, 80.0f}, {1300.0f, 400.0f});
    engine::Button* closeHelp = MakeButton(e, "HelpCloseBtn", help, "BACK", Anchor::Bottom, {0.0f, 160.0f}, kButtonSize,
                                           kButtonColour, kButtonText);
    ShowOnClick(closeHelp, help, false);
    closeHelp->onClick.AddBinding(&c, "ResumeGame");

    Label(e, "ExitText", exit, "Leave this level? Progress in it is lost.", 60, Anchor::Center, {0.0f, 120.0f},
          {1300.0f, 200.0f});
    MakeButton(e, "ExitYesBtn", exit, "LEAVE", Anchor::Center, {-220.0f, -100.0f}, kButtonSize, kButtonColour,
               kButtonText)
        ->onClick.AddBinding(&c, "MainMenu");
    ShowOnClick(MakeButton(e, "ExitNoBtn", exit, "STAY", Anchor::Center, {220.0f, -100.0f}, kButtonSize, kButtonColour,
                           kButtonText),
                exit, false);
    d.PauseMenu = pauseMenu;
    d.HelpScreen = help;
    d.GameExit = exit;

    d.InstantBlackScreen = Cover(e, "InstantBlackScreen", canvas, {0.0f, 0.0f, 0.0f, 1.0f})->gameObject();

    GameObject* complete = Cover(e, "LevelComplete", canvas, kOutcomeColour)->gameObject();
    Label(e, "CompleteTitle", complete, "LEVEL COMPLETE", 96, Anchor::Top, {0.0f, -200.0f}, {1200.0f, 140.0f});
    MakeButton(e, "NextBtn", complete, "NEXT LEVEL", Anchor::Bottom, {0.0f, 330.0f}, kButtonSize, kButtonColour,
               kButtonText)
        ->onClick.AddBinding(&c, "NextLevel");
    OutcomeButtons(e, complete, "Complete", c, -210.0f);
    BuildCrossPromotion(e, "Complete", complete, Promo::Frame, Anchor::Right, {-80.0f, 0.0f}, true);
    d.LevelComplete = complete;

    GameObject* final = Cover(e, "FinalComplete", canvas, kOutcomeColour)->gameObject();
    Label(e, "FinalTitle", final, "VICTORY! THE WAR IS OVER", 96, Anchor::Top, {0.0f, -200.0f}, {1500.0f, 140.0f});
    OutcomeButtons(e, final, "Final", c, -210.0f);
    BuildCrossPromotion(e, "Final", final, Promo::Frame, Anchor::Right, {-80.0f, 0.0f}, true);
    d.FinalComplete = final;

    GameObject* rewardPanel =
        Panel(e, "LevelRewardPnl", canvas, Anchor::Center, {0.0f, 60.0f}, {700.0f, 200.0f}, {0.12f, 0.14f, 0.18f, 1.0f})
            ->gameObject();
    // The title in the top third, the amount below it: their rectangles do not meet.
    Label(e, "RewardTitle", rewardPanel, "REWARD", 44, Anchor::Top, {0.0f, -15.0f}, {600.0f, 60.0f});
    d.LevelCoins = Label(e, "LevelCoins", rewardPanel, "0", 72, Anchor::Bottom, {0.0f, 20.0f}, {600.0f, 100.0f});
    d.LevelRewardPnl = rewardPanel;

    GameObject* failed = Cover(e, "LevelFailed", canvas, kOutcomeColour)->gameObject();
    Label(e, "FailedTitle", failed, "LEVEL FAILED", 96, Anchor::Top, {0.0f, -200.0f}, {1200.0f, 140.0f});
    engine::Image* icon =
        Picture(e, "ReasonIcon", failed, std::nullopt, Anchor::Center, {0.0f, 120.0f}, {180.0f, 180.0f});
    icon->gameObject()->SetActive(false);
    c.ReasonIcon = icon;
    c.ReasonText = Label(e, "ReasonText", failed, "", 60, Anchor::Center, {0.0f, -40.0f}, {1200.0f, 110.0f});
    OutcomeButtons(e, failed, "Failed", c, -210.0f);
    BuildCrossPromotion(e, "Failed", failed, Promo::Frame, Anchor::Right, {-80.0f, 0.0f}, true);
    d.LevelFailed = failed;

    GameObject* loading = Cover(e, "LoadingScreen", canvas, {0.0f, 0.0f, 0.0f, 1.0f})->gameObject();
    Label(e, "LoadingText", loading, "LOADING...", 72, Anchor::Center, {0.0f, 80.0f}, {800.0f, 140.0f});
    d.LoadingBar = MakeBar(e, "LoadingBar", loading, Anchor::Center, {0.0f, -60.0f}, {1100.0f, 50.0f}, kButtonColour);
    d.LoadingScreen = loading;
    return controls;
}

void FillStates(engine::Engine& e, const LevelCatalogue& catalogue, Kiv_GameController& c) {
    for (const auto& r : catalogue.gameOverReasons) {
        GameOver state;
        state.Reason = r.reason;
        if (!r.icon.empty()) {
            state.Icon = e.resources().LoadSprite(r.icon);
            if (!state.Icon)
                e.log().Warning("Game-over icon \"" + r.icon + "\" not found; the reason shows without it");
        }
        c.States.push_back(std::move(state));
    }
}

}  // namespace

void GamePlayScene::Prepare(engine::Engine& engine, int step) {
    if (step != 0) return;  // the later steps leave the bake their frames
    catalogue_ = LevelCatalogue::Load(engine);
    prefabs::RegisterScenery();
    StartBake(engine);
}

float GamePlayScene::PreparedFraction() const {
    if (!catalogue_) return 0.0f;
    if (baked_) return 1.0f;  // the mesh of the last load, taken again
    return bake_.started() ? 0.1f + 0.9f * bake_.fraction() : 0.1f;
}

// The mesh is baked from the chosen level's file, from the very boxes its ground, edge and
// standing placements collide with once built, and covers that level's ground only. A level
// loaded again with the same input (a retry) takes the mesh its last load baked.
void GamePlayScene::StartBake(engine::Engine& engine) {
    if (!catalogue_ || catalogue_->levels.empty()) return;
    const LevelCatalogue::Level& level = catalogue_->levels[ChosenIndex(*catalogue_)];
    auto& navigation = engine.service<engine::Navigation>();
    engine::NavMeshSources sources = layout::NavSources(level);
    const engine::NavMeshBuildSettings settings = layout::NavSettings(level, navigation.defaultSettings);
    if (auto cached = navigation.bakeCache().Find(sources, settings)) {
        navMesh_ = std::move(cached);
        baked_ = true;
        engine.log().Info("Navigation mesh of level " + std::to_string(ChosenIndex(*catalogue_) + 1) +
                          " taken from its last load: " + std::to_string(navMesh_->polygonCount()) + " polygons");
        return;
    }
    bakeInput_ = BakeInput{sources, settings};
    bake_.Start(std::move(sources), settings);
}

void GamePlayScene::TakeBake(engine::Engine& engine) {
    if (!bake_.started() || baked_) return;
    baked_ = true;
    const auto start = std::chrono::steady_clock::now();
    engine::NavMeshBake::Result r = bake_.Take();  // waits only if it is not done yet
    const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    navMesh_ = std::move(r.mesh);
    if (navMesh_) {
        engine.log().Info(engine::Navigation::BuiltMessage(r.triangles, *navMesh_, r.milliseconds));
        if (bakeInput_)
            engine.service<engine::Navigation>().bakeCache().Store(std::move(bakeInput_->sources), bakeInput_->settings,
                                                                   navMesh_);
    } else {
        engine.log().Error("Navigation mesh of level " + std::to_string(ChosenIndex(*catalogue_) + 1) +
                           " could not be built: " + r.error);
    }
    bakeInput_.reset();
    // A load that gave the bake too few frames (a slow machine, a level restarted at once) shows
    // here: the frame stood still this long.
    if (waited >= 1.0)
        engine.log().Info("Navigation mesh bake waited for: " + std::to_string(static_cast<int>(waited)) + " ms");
}

void GamePlayScene::Build(engine::Engine& e) {
    if (!catalogue_) catalogue_ = LevelCatalogue::Load(e);
    if (!bake_.started() && !baked_) StartBake(e);

    Built b;
    GameObject* controllerObj = e.CreateGameObject("GameController");
    controllerObj->tag = "GameController";
    controllerObj->AddComponent<BannerSpot>()->ShowBanner = false;  // it would cover the timer
    b.controller = controllerObj->AddComponent<Kiv_GameController>();
    b.demo = controllerObj->AddComponent<KivDemo>();
    Kiv_GameController& c = *b.controller;
    c.PreviousScene = Scenes::MainMenu;
    c.NextScene = Scenes::GamePlay;
    c.ReasonBased = true;
    c.GameWinDelay = kOutcomeDelay;
    c.GameLooseDelay = kOutcomeDelay;

    BuildSounds(e, c);
    BuildLevels(e, *catalogue_, b);
    BuildPlayers(e, c);
    GamePlayControls controls = BuildUi(e, c);
    BindCarFormControls(e, controls);
    FillStates(e, *catalogue_, c);

    // The mesh is taken last, so a load that ran its prepare steps all at once (a level
    // restarted or the next one) bakes while the objects above are made.
    TakeBake(e);
    auto& navigation = e.service<engine::Navigation>();
    if (navMesh_) navigation.SetNavMesh(navMesh_);
    // Room in the crowd for every agent the level brings (they come with it, switched off till it
    // starts), so that it is never set up again mid-fight.
    const size_t chosen = ChosenIndex(*catalogue_);
    if (GameObject* level = chosen < c.Levels.size() ? c.Levels[chosen].LevelObject.get() : nullptr)
        navigation.ReserveAgents(static_cast<int>(level->GetComponentsInChildren<engine::NavMeshAgent>(true).size()));
}

std::unique_ptr<engine::SceneBuilder> MakeGamePlayScene() { return std::make_unique<GamePlayScene>(); }

}  // namespace game
