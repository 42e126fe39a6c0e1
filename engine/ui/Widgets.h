#pragma once
// Builders for the common widgets, so a scene or an add-on reads as its layout. Every builder
// takes its arguments in one order: engine, object name, parent, what it shows (caption, text,
// sprite), then anchor, offset and size on the parent (RectTransform::Place), then its look.
// The colours below are the default look; callers pass their own where they differ.
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class Button;
class Engine;
class GameObject;
class Image;
class Slider;
class Toggle;
}  // namespace engine

namespace engine::widgets {

inline constexpr glm::vec4 kBackground{0.07f, 0.08f, 0.11f, 1.0f};
inline constexpr glm::vec4 kPanel{0.13f, 0.15f, 0.20f, 0.96f};
inline constexpr glm::vec4 kAccent{0.95f, 0.62f, 0.10f, 1.0f};
inline constexpr glm::vec4 kQuiet{0.28f, 0.31f, 0.38f, 1.0f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.7f};
inline constexpr glm::vec4 kTextColour{0.96f, 0.96f, 0.96f, 1.0f};

// An object on the UI layer with a rectangle.
GameObject* Widget(Engine& e, const std::string& name, GameObject* parent);
GameObject* MakeCanvas(Engine& e, const std::string& name, int sortingOrder = 0);
// A coloured rectangle; it catches presses, so what lies under it cannot be pressed through it.
Image* Panel(Engine& e, const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset, glm::vec2 size,
             glm::vec4 colour = kPanel);
// A rectangle filling its parent.
Image* Cover(Engine& e, const std::string& name, GameObject* parent, glm::vec4 colour = kShade);
// A picture that keeps its aspect and lets presses through.
Image* Picture(Engine& e, const std::string& name, GameObject* parent, const std::optional<Sprite>& sprite,
               Anchor anchor, glm::vec2 offset, glm::vec2 size);
// A text that never steals a press from the button under it. Anchor::Stretch fills the parent.
Text* Label(Engine& e, const std::string& name, GameObject* parent, const std::string& text, int fontSize,
            Anchor anchor, glm::vec2 offset, glm::vec2 size, TextAnchor alignment = TextAnchor::MiddleCenter,
            glm::vec4 colour = kTextColour);
// A button with its caption, in bold at 0.4 of its height, in a child "Label" filling it.
Button* MakeButton(Engine& e, const std::string& name, GameObject* parent, const std::string& caption, Anchor anchor,
                   glm::vec2 offset, glm::vec2 size, glm::vec4 colour = kAccent, glm::vec4 captionColour = kTextColour);
// A horizontal bar: a background with a filled image "Fill" on it; returns the fill.
Image* MakeBar(Engine& e, const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset, glm::vec2 size,
               glm::vec4 colour = kAccent);
// A box with a checkmark child `markName` inset by `inset` on every side; the mark shows while on.
Toggle* MakeToggle(Engine& e, const std::string& name, GameObject* parent, const std::string& markName, Anchor anchor,
                   glm::vec2 offset, glm::vec2 size, glm::vec4 colour = kPanel, glm::vec4 markColour = kAccent,
                   float inset = 18.0f);
// A horizontal slider from `minValue` to `maxValue`: a track, a "Fill" up to the value and a
// "Handle" at it.
Slider* MakeSlider(Engine& e, const std::string& name, GameObject* parent, Anchor anchor, glm::vec2 offset,
                   glm::vec2 size, float minValue, float maxValue, float value, glm::vec4 colour = kAccent);
// Wiring: pressing the button shows (or hides) the target.
void ShowOnClick(Button* button, GameObject* target, bool shown = true);

}  // namespace engine::widgets
