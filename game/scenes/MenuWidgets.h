#pragma once
// Small builders for the menu scenes' widgets, so a scene reads as its layout: a canvas, panels,
// labels, buttons with a caption, filled bars, and the "show or hide that object" wiring that an
// editor would put on a button.
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class AudioClip;
class Button;
class Engine;
class GameObject;
class Image;
}  // namespace engine

namespace game::widgets {

// Colours of the menus.
inline constexpr glm::vec4 kBackground{0.07f, 0.08f, 0.11f, 1.0f};
inline constexpr glm::vec4 kPanel{0.13f, 0.15f, 0.20f, 0.96f};
inline constexpr glm::vec4 kAccent{0.95f, 0.62f, 0.10f, 1.0f};
inline constexpr glm::vec4 kQuiet{0.28f, 0.31f, 0.38f, 1.0f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.7f};
inline constexpr glm::vec4 kTextColour{0.96f, 0.96f, 0.96f, 1.0f};

// An object on the UI layer with a rectangle.
engine::GameObject* Widget(engine::Engine& e, const std::string& name, engine::GameObject* parent);
engine::GameObject* MakeCanvas(engine::Engine& e, const std::string& name, int sortingOrder = 0);
// A coloured rectangle; it catches presses, so what lies under it cannot be pressed through it.
engine::Image* Panel(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Anchor anchor,
                     glm::vec2 offset, glm::vec2 size, glm::vec4 colour = kPanel);
// A rectangle filling its parent.
engine::Image* Cover(engine::Engine& e, const std::string& name, engine::GameObject* parent, glm::vec4 colour = kShade);
engine::Text* Label(engine::Engine& e, const std::string& name, engine::GameObject* parent, const std::string& text,
                    int fontSize, engine::Anchor anchor, glm::vec2 offset, glm::vec2 size,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
// A button with its caption in a child "Label".
engine::Button* MakeButton(engine::Engine& e, const std::string& name, engine::GameObject* parent,
                           const std::string& caption, engine::Anchor anchor, glm::vec2 offset, glm::vec2 size,
                           glm::vec4 colour = kAccent);
// A horizontal bar: a background with a filled image "Fill" on it; returns the fill.
engine::Image* MakeBar(engine::Engine& e, const std::string& name, engine::GameObject* parent, engine::Anchor anchor,
                       glm::vec2 offset, glm::vec2 size, glm::vec4 colour = kAccent);
// A clip of assets/sounds; without the file the clip still has its length, so timing holds.
std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& file, double seconds);
// The same with a clip name of its own. A WAV file's length comes from the file; `seconds` stands
// in when there is no file to read.
std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& name, const std::string& file,
                                             double seconds);
// Wiring: pressing the button shows (or hides) the target.
void ShowOnClick(engine::Button* button, engine::GameObject* target, bool shown = true);

}  // namespace game::widgets
