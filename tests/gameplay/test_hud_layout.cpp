// The gameplay HUD's layout on phones of different shapes, in each of the player's forms: every
// widget on screen lies inside it, and no two of them meet (the minimap counted with what it draws
// past its rectangle: the north tick and the icons on its rim).
#include <algorithm>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/PlayerController.h"
#include "plugins/minimap/Minimap.h"

using gameplaytest::GameplayTest;
using gameplaytest::kFrame;

namespace {

enum class Form { Robot, Aim, Car };

struct LayoutCase {
    int width, height;
    Form form;
};

std::string Describe(const LayoutCase& c) {
    const char* form = c.form == Form::Robot ? "Robot" : c.form == Form::Aim ? "Aim" : "Car";
    return std::to_string(c.width) + "x" + std::to_string(c.height) + form;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

engine::Rect Grow(const engine::Rect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

struct HudLayoutTest : GameplayTest, ::testing::WithParamInterface<LayoutCase> {
    struct OnScreen {
        std::string name;
        engine::Rect rect;
    };

    // What a player sees of a widget: active, and not faded out by its group.
    static bool Visible(const engine::GameObject& g) {
        return g.activeInHierarchy() && engine::CanvasGroup::AlphaOf(g) > 0.0f;
    }

    // The HUD's widgets: the children of the HUD and of the two control groups, the coin display
    // and its store button, and the tutorial's message panel.
    std::vector<OnScreen> VisibleWidgets() {
        std::vector<engine::GameObject*> widgets;
        auto childrenOf = [&](const std::string& name) {
            engine::GameObject* parent = Any(name);
            EXPECT_NE(parent, nullptr) << name;
            if (!parent) return;
            for (engine::Transform* t : parent->transform()->children()) widgets.push_back(t->gameObject());
        };
        childrenOf("HUD");
        childrenOf("RoboControls");
        childrenOf("CarControls");
        for (const char* name : {"CoinsHud", "StoreBtn", "MsgPanel"}) widgets.push_back(Any(name));

        std::vector<OnScreen> out;
        for (engine::GameObject* g : widgets) {
            if (!g || !Visible(*g) || g->name == "RoboControls" || g->name == "CarControls") continue;
            engine::Rect r = g->GetComponent<engine::RectTransform>()->screenRect();
            if (auto* map = g->GetComponent<plugins::Minimap>()) {
                // The rim's icons stand half out of the disc; the north tick a little less.
                const float scale = r.height / 260.0f;
                r = Grow(r, map->iconSize * 0.5f * scale + 2.0f);
            }
            out.push_back({g->name, r});
        }
        return out;
    }

    // Into the form the case asks for, as a player would get there.
    void Enter(Form form) {
        if (form == Form::Aim) {
            ASSERT_TRUE(e->service<engine::UISystem>().Click("FireModeBtn"));
            e->Step(kFrame);
            ASSERT_TRUE(Controller()->MyPlayerIs->GetComponent<game::PlayerController>()->shootingMode);
        } else if (form == Form::Car) {
            // The fold takes two seconds and then hands the screen to the car's controls.
            ASSERT_TRUE(e->service<engine::UISystem>().Click("TransformBtn"));
            e->Advance(2.5);
            if (Widget<engine::CanvasGroup>("CarControls")->alpha() == 0.0f) FoldByHand();
        }
    }
    // What the transformation does to the controls, for a build without it.
    void FoldByHand() {
        for (auto [name, on] : {std::pair{"RoboControls", false}, std::pair{"CarControls", true}}) {
            auto* group = Widget<engine::CanvasGroup>(name);
            group->set_alpha(on ? 1.0f : 0.0f);
            group->interactable = on;
            group->blocksRaycasts = on;
        }
    }
};

TEST_P(HudLayoutTest, EveryWidgetIsOnScreenAndNoneMeetsAnother) {
    const LayoutCase c = GetParam();
    ASSERT_TRUE(e->service<engine::Screen>().SetResolution(c.width, c.height));
    Play(1);
    Any("StartingPanel")->SetActive(false);
    e->Step(kFrame);
    ASSERT_TRUE(Shown("MsgPanel")) << "level 1's tutorial message is part of the screen";
    Enter(c.form);

    const std::vector<OnScreen> all = VisibleWidgets();
    std::vector<std::string> names;
    for (const OnScreen& s : all) names.push_back(s.name);
    // The form's own controls are among them.
    std::vector<std::string> expected = {"PlayerSlider", "Minimap", "RefillBtn", "PauseBtn", "StoreBtn", "CoinsHud"};
    if (c.form == Form::Robot)
        expected.insert(expected.end(), {"MoveStick", "JumpBtn", "Stomp1Btn", "Stomp2Btn", "FireModeBtn",
                                         "TransformBtn", "AimCamBtn"});
    if (c.form == Form::Aim) expected.insert(expected.end(), {"MoveStick", "FireBtn", "FireModeBtn"});
    if (c.form == Form::Car)
        expected.insert(expected.end(), {"SteerStick", "AccelBtn", "BrakeBtn", "CarFireBtn", "RobotBtn"});
    for (const std::string& n : expected)
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n << " is not on screen";
    for (const char* hidden : {"Stomp1Btn", "JumpBtn", "TransformBtn"})
        if (c.form != Form::Robot) {
            EXPECT_EQ(std::find(names.begin(), names.end(), hidden), names.end()) << hidden << " is still shown";
        }

    const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
    for (const OnScreen& s : all) {
        EXPECT_GE(s.rect.x, 0.0f) << s.name;
        EXPECT_GE(s.rect.y, 0.0f) << s.name;
        EXPECT_LE(s.rect.x + s.rect.width, w + 1e-3f) << s.name;
        EXPECT_LE(s.rect.y + s.rect.height, h + 1e-3f) << s.name;
    }
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(Overlap(all[i].rect, all[j].rect)) << all[i].name << " and " << all[j].name;

    // The refill's messages come up in the message area: over the tutorial's panel at most, never
    // over a control.
    for (const char* dialogue : {"NotEnoughCash", "HealthFull"}) {
        engine::GameObject* d = Any(dialogue);
        ASSERT_NE(d, nullptr) << dialogue;
        d->SetActive(true);
        const engine::Rect r = d->GetComponent<engine::RectTransform>()->screenRect();
        for (const OnScreen& s : all)
            if (s.name != "MsgPanel") {
                EXPECT_FALSE(Overlap(r, s.rect)) << dialogue << " and " << s.name;
            }
        d->SetActive(false);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PhonesAndForms, HudLayoutTest,
    ::testing::Values(LayoutCase{1920, 1080, Form::Robot}, LayoutCase{1920, 1080, Form::Aim},
                      LayoutCase{1920, 1080, Form::Car}, LayoutCase{1280, 720, Form::Robot},
                      LayoutCase{1280, 720, Form::Aim}, LayoutCase{1280, 720, Form::Car},
                      LayoutCase{2340, 1080, Form::Robot}, LayoutCase{2340, 1080, Form::Aim},
                      LayoutCase{2340, 1080, Form::Car}, LayoutCase{2520, 1080, Form::Robot}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return Describe(info.param); });

}  // namespace
