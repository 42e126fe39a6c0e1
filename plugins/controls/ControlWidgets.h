#pragma once
// Builders for the on-screen controls, so every scene lays them out the same way: round sprites
// from "Controls/" in the resources (tinted by `colour`), a caption, and the widget component on
// the object named `name`. Sizes and offsets are canvas units (1080 per screen height).
//
// Phone in landscape: the stick sits under the left thumb, the action buttons in an arc under the
// right thumb, each at least 150 units across (about 9 mm on a 6-inch phone) and apart from its
// neighbours, so a thumb never presses two at once.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace plugins {

class DragArea;
class HoldButton;
class Joystick;
class SwitchButton;

struct ControlStyle {
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 0.55f};
    glm::vec4 captionColour{1.0f, 1.0f, 1.0f, 0.95f};
    int fontSize = 40;
};

// A base disc of `diameter` with a knob of 45 % of it; the knob travels up to the base's rim.
Joystick* MakeJoystick(engine::GameObject* parent, const std::string& name, engine::Anchor anchor, glm::vec2 offset,
                       float diameter, const ControlStyle& style = {});
// A round button holding `buttonName` while pressed (empty: events only).
HoldButton* MakeHoldButton(engine::GameObject* parent, const std::string& name, const std::string& buttonName,
                           const std::string& caption, engine::Anchor anchor, glm::vec2 offset, float diameter,
                           const ControlStyle& style = {});
// A round two-state button whose "in use" mark is a bright ring.
SwitchButton* MakeSwitchButton(engine::GameObject* parent, const std::string& name, const std::string& caption,
                               engine::Anchor anchor, glm::vec2 offset, float diameter,
                               const ControlStyle& style = {});
// An invisible region (stretched with the given margins) that turns drags into look input.
DragArea* MakeDragArea(engine::GameObject* parent, const std::string& name, float left, float right, float bottom,
                       float top);

}  // namespace plugins
