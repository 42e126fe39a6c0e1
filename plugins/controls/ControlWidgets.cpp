/*
 * Assembles each control from plain widgets: an object placed under the parent, a tinted image
 * that takes the presses, any decoration on child objects, then the behaviour component with its
 * references filled in. The small helpers at the top do the shared steps, and the Make functions
 * combine them and return the component so the caller can go on setting it up. Children are added
 * in drawing order, as later siblings lie on top.
 */
#include "plugins/controls/ControlWidgets.h"

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "plugins/controls/DragArea.h"
#include "plugins/controls/HoldButton.h"
#include "plugins/controls/Joystick.h"
#include "plugins/controls/SwitchButton.h"

namespace plugins {

namespace {

// The engine is taken from the parent, so the parent must not be null.
engine::GameObject* Widget(engine::GameObject* parent, const std::string& name) {
    return engine::widgets::Widget(parent->engine(), name, parent);
}

engine::Image* Round(engine::GameObject* g, const char* sprite, glm::vec4 colour) {
    auto* image = g->AddComponent<engine::Image>();
    image->sprite = g->engine().resources().LoadSprite(std::string("Controls/") + sprite);
    image->color = colour;
    return image;
}

// An empty caption creates no object at all. The label stretches over the whole parent, so its
// text stays centred at any diameter.
void Caption(engine::GameObject* parent, const std::string& caption, const ControlStyle& style) {
    if (caption.empty()) return;
    engine::widgets::Label(parent->engine(), parent->name + "Label", parent, caption, style.fontSize,
                           engine::Anchor::Stretch, {}, {}, engine::TextAnchor::MiddleCenter, style.captionColour);
}

// Hands back two results: the object as the return value and its image through `image`, which is
// written without a check and so must point to a variable. The callers need the image for
// targetGraphic.
engine::GameObject* Disc(engine::GameObject* parent, const std::string& name, engine::Anchor anchor, glm::vec2 offset,
                         float diameter, const ControlStyle& style, engine::Image** image) {
    engine::GameObject* g = Widget(parent, name);
    g->GetComponent<engine::RectTransform>()->Place(anchor, offset, glm::vec2(diameter));
    *image = Round(g, "Disc", style.colour);
    return g;
}

}  // namespace

// The base carries both the Joystick component and the rectangle that offsets are measured from;
// the knob is only a picture moved by the stick.
Joystick* MakeJoystick(engine::GameObject* parent, const std::string& name, engine::Anchor anchor, glm::vec2 offset,
                       float diameter, const ControlStyle& style) {
    engine::GameObject* g = Widget(parent, name);
    g->GetComponent<engine::RectTransform>()->Place(anchor, offset, glm::vec2(diameter));
    engine::Image* base = Round(g, "StickBase", style.colour);
    engine::GameObject* knob = Widget(g, name + "Knob");
    // Anchored at the centre, so an anchored position of zero is the rest position that the stick
    // returns the knob to.
    knob->GetComponent<engine::RectTransform>()->Place(engine::Anchor::Center, glm::vec2(0.0f),
                                                        glm::vec2(diameter * 0.45f));
    // The knob lies over the middle of the base, so it must not take presses itself; they have to
    // reach the base, where the stick listens.
    Round(knob, "Disc", glm::vec4(1.0f, 1.0f, 1.0f, 0.8f))->raycastTarget = false;
    auto* stick = g->AddComponent<Joystick>();
    stick->targetGraphic = base;
    stick->knob = knob;
    // One number sets both how far the knob travels and which offset counts as full deflection. A
    // diameter of 300 gives 150 * 0.775 = 116.25 canvas units.
    stick->radius = diameter * 0.5f * 0.775f;  // the knob's centre stops where its edge meets the rim
    return stick;
}

HoldButton* MakeHoldButton(engine::GameObject* parent, const std::string& name, const std::string& buttonName,
                           const std::string& caption, engine::Anchor anchor, glm::vec2 offset, float diameter,
                           const ControlStyle& style) {
    engine::Image* image = nullptr;
    engine::GameObject* g = Disc(parent, name, anchor, offset, diameter, style, &image);
    auto* button = g->AddComponent<HoldButton>();
    button->buttonName = buttonName;
    button->targetGraphic = image;
    Caption(g, caption, style);
    return button;
}

// The virtual button name is left empty, so the switch acts through its events alone until the
// caller sets one.
SwitchButton* MakeSwitchButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                               engine::Anchor anchor, glm::vec2 offset, float diameter, const ControlStyle& style) {
    engine::Image* image = nullptr;
    engine::GameObject* g = Disc(parent, name, anchor, offset, diameter, style, &image);
    engine::GameObject* mark = Widget(g, name + "InUse");
    // Negative margins push the ring out past the disc by 8 units on each side, so a disc of 150
    // gets a ring of 166.
    mark->GetComponent<engine::RectTransform>()->Stretch(-8, -8, -8, -8);
    Round(mark, "Ring", glm::vec4(1.0f, 0.85f, 0.2f, 1.0f))->raycastTarget = false;
    // Hidden from the start, to match a switch that begins turned off.
    mark->SetActive(false);
    auto* button = g->AddComponent<SwitchButton>();
    button->targetGraphic = image;
    button->inUseMark = mark;
    // Added after the ring, so the caption is drawn over it.
    Caption(g, caption, style);
    return button;
}

DragArea* MakeDragArea(engine::GameObject* parent, const std::string& name, float left, float right, float bottom,
                       float top) {
    engine::GameObject* g = Widget(parent, name);
    g->GetComponent<engine::RectTransform>()->Stretch(left, right, bottom, top);
    auto* image = g->AddComponent<engine::Image>();
    // The image has to exist even though it is invisible, because the area receives presses
    // through a graphic.
    image->color = glm::vec4(0.0f);  // catches presses, draws nothing
    return g->AddComponent<DragArea>();
}

}  // namespace plugins
