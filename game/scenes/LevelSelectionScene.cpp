/*
 * Builds the level choice screen as a flat coloured 3D map seen from above, with a canvas of
 * buttons over it. One table of map spots drives both halves: the roads are laid between
 * neighbouring spots, and each button carries a MapPin holding the world position of its spot. The
 * widgets are made first, because the controller added at the end is handed pointers to the
 * loading overlay, the level panel, the bar and the click sound. The panning component sits on the
 * same object as that controller and gets the edges of the ground as its limits.
 */
#include "game/ads/BannerSpot.h"
#include "game/scenes/LevelSelectionScene.h"

#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Euler.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/menus/Kiv_LevelPan.h"
#include "game/menus/Kiv_LevelSelection.h"
#include "game/menus/MapPin.h"
#include "game/scenes/MenuWidgets.h"

namespace game {

using engine::Anchor;
using engine::GameObject;
using namespace widgets;

namespace {

// Where the levels lie on the map (XZ plane), in play order: a road from the docks in the south
// west up to the command tower in the north east.
constexpr glm::vec2 kLevelSpots[] = {
    {-10.0f, -5.0f}, {-7.5f, -5.5f}, {-5.0f, -4.0f}, {-2.5f, -5.0f}, {0.5f, -4.5f},
    {3.0f, -3.0f},   {1.0f, -1.0f},  {-2.0f, -0.5f}, {-5.0f, 0.5f},  {-7.0f, 2.5f},
    {-4.0f, 3.5f},   {-1.0f, 3.0f},  {2.5f, 2.0f},   {6.0f, 3.0f},   {9.5f, 4.5f},
};

// Makes one coloured piece of the map. Each call creates a material of its own under the piece's
// name, so changing the colour of one piece leaves the others alone.
GameObject* Shape(engine::Engine& e, const std::string& name, GameObject* parent, engine::MeshShape shape,
                  glm::vec3 position, glm::vec3 size, glm::vec4 colour) {
    GameObject* g = e.CreateGameObject(name, parent);
    g->transform()->set_position(position);
    auto material = std::make_shared<engine::Material>(name);
    material->color = colour;
    engine::AddShapeMesh(*g, shape, size, material);
    return g;
}

void BuildMap(engine::Engine& e) {
    GameObject* map = e.CreateGameObject("Map");
    Shape(e, "Ground", map, engine::MeshShape::Plane, {0, 0, 0}, {26, 1, 15}, {0.36f, 0.45f, 0.30f, 1});
    Shape(e, "Sea", map, engine::MeshShape::Plane, {-9, 0.01f, -6.8f}, {8, 1, 1.4f}, {0.20f, 0.35f, 0.60f, 1});
    Shape(e, "River", map, engine::MeshShape::Plane, {4, 0.01f, 0.5f}, {1.2f, 1, 15}, {0.22f, 0.40f, 0.66f, 1});
    Shape(e, "Town", map, engine::MeshShape::Box, {-2, 0.3f, -2.5f}, {2.5f, 0.6f, 1.5f}, {0.55f, 0.52f, 0.48f, 1});
    Shape(e, "Works", map, engine::MeshShape::Box, {-6, 0.4f, 2}, {2, 0.8f, 1.5f}, {0.45f, 0.40f, 0.38f, 1});
    Shape(e, "Tower", map, engine::MeshShape::Cylinder, {10, 1, 5.5f}, {0.8f, 2, 0.8f}, {0.30f, 0.30f, 0.34f, 1});
    // Stops one short of the end, since each road needs a following spot: 15 spots give Road1 to
    // Road14.
    for (int i = 0; i + 1 < static_cast<int>(std::size(kLevelSpots)); ++i) {
        const glm::vec2 a = kLevelSpots[i], b = kLevelSpots[i + 1];
        const glm::vec2 mid = (a + b) * 0.5f;
        const glm::vec2 d = b - a;
        GameObject* road = Shape(e, "Road" + std::to_string(i + 1), map, engine::MeshShape::Box, {mid.x, 0.02f, mid.y},
                                 {0.25f, 0.02f, glm::length(d)}, {0.2f, 0.2f, 0.2f, 1});
        // The box is long along Z, so the yaw is measured from +Z towards +X, which is why x comes
        // first in atan2. From the first spot (-10, -5) to the second (-7.5, -5.5), d is (2.5,
        // -0.5): a road about 2.55 long, centred at (-8.75, -5.25) and turned by about 101
        // degrees.
        road->transform()->set_rotation(engine::math::Euler(0, glm::degrees(std::atan2(d.x, d.y)), 0));
    }
}

}  // namespace

void BuildLevelSelectionScene(engine::Engine& e) {
    // Looking straight down at the map; north (+Z) is up on the screen.
    GameObject* cameraObj = e.CreateGameObject("Main Camera");
    cameraObj->tag = "MainCamera";
    cameraObj->transform()->set_position({0, 20, 0});
    cameraObj->transform()->set_rotation(engine::math::Euler(90, 0, 0));
    auto* camera = cameraObj->AddComponent<engine::Camera>();
    camera->orthographic = true;
    // The starting size lies inside the zoom range of 3 to 9 given to the pan below.
    camera->orthographicSize = 7.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    GameObject* sun = e.CreateGameObject("Light");
    sun->transform()->set_rotation(engine::math::Euler(60, 30, 0));
    sun->AddComponent<engine::Light>();
    BuildMap(e);

    GameObject* clickObj = e.CreateGameObject("ButtonClick");
    auto* click = clickObj->AddComponent<engine::AudioSource>();
    click->clip = SoundClip(e, "ui_click.wav", 0.05);
    click->playOnAwake = false;

    GameObject* canvas = MakeCanvas(e, "LevelSelectionCanvas");
    // Below the banner's strip at the top.
    engine::Text* title = Label(e, "Title", canvas, "CHOOSE A MISSION", 80, Anchor::Top, {0, -110}, {1200, 120});
    title->fontStyle = engine::FontStyle::Bold;

    // The panel has no graphic of its own, so the map under it can be dragged between the buttons.
    GameObject* levels = Widget(e, "LevelsPanel", canvas);
    levels->GetComponent<engine::RectTransform>()->Stretch();
    for (int i = 0; i < static_cast<int>(std::size(kLevelSpots)); ++i) {
        const std::string number = std::to_string(i + 1);
        // The centre offset is only a starting value; the button's place on the map comes from the
        // MapPin added below.
        engine::Image* face = Panel(e, number, levels, Anchor::Center, {0, 0}, {130, 130}, kAccent);
        auto* button = face->gameObject()->AddComponent<engine::Button>();
        button->targetGraphic = face;
        // Made before the number label, which keeps it the first child of the button.
        engine::Image* lock = Cover(e, "Lock", face->gameObject(), {0.15f, 0.15f, 0.18f, 0.85f});
        // The cover fills the button's face, so it must not take the pointer in place of the
        // button.
        lock->raycastTarget = false;
        Label(e, "LockMark", lock->gameObject(), "LOCKED", 26, Anchor::Bottom, {0, 22}, {130, 40});
        engine::Text* label = Label(e, "Label", face->gameObject(), number, 60, Anchor::Center, {0, 8}, {130, 100});
        label->fontStyle = engine::FontStyle::Bold;
        auto* pin = face->gameObject()->AddComponent<MapPin>();
        // The second coordinate of a spot is world Z, not height: level 1 at (-10, -5) becomes
        // (-10, 0, -5).
        pin->worldPosition = {kLevelSpots[i].x, 0.0f, kLevelSpots[i].y};
    }

    engine::Button* back = MakeButton(e, "BackBtn", canvas, "BACK", Anchor::TopLeft, {40, -40}, {240, 110}, kQuiet);

    GameObject* loading = Cover(e, "LoadingScreen", canvas, kBackground)->gameObject();
    Label(e, "LoadingText", loading, "LOADING...", 70, Anchor::Center, {0, 80}, {1000, 120});
    engine::Image* fill = MakeBar(e, "LoadingBar", loading, Anchor::Center, {0, -60}, {1100, 50});

    GameObject* controllerObj = e.CreateGameObject("LevelSelectionController");
    controllerObj->AddComponent<BannerSpot>();
    auto* controller = controllerObj->AddComponent<Kiv_LevelSelection>();
    controller->PreviousScene = Scenes::MainMenu;
    controller->NextScene = Scenes::PlayerSelection;
    controller->Locked = true;
    // Equals the number of entries in kLevelSpots but is written out separately, so change both
    // together.
    controller->PlayableLevels = 15;
    controller->LoadingScreen = loading;
    controller->LevelsPanel = levels;
    controller->FillBar = fill;
    controller->ButtonClick = click;
    controller->LoadingSequence = false;
    back->onClick.AddBinding(controller, "BackBtn");

    auto* pan = controllerObj->AddComponent<Kiv_LevelPan>();
    pan->zoomOutMin = 3.0f;
    pan->zoomOutMax = 9.0f;
    // The ground's picture: 26 by 15 around the origin.
    pan->LimitToMap = true;
    // Half the ground's size on each side of the origin: 26 / 2 = 13 and 15 / 2 = 7.5. Resizing
    // the ground in BuildMap means changing these too.
    pan->MapMin = {-13.0f, -7.5f};
    pan->MapMax = {13.0f, 7.5f};
}

}  // namespace game
