#pragma once
// What the scene builders share: the engine's widget builders and the sound clip loader.
#include <memory>
#include <string>

#include "engine/ui/Widgets.h"

namespace engine {
class AudioClip;
class Engine;
}  // namespace engine

namespace game::widgets {

// The widget builders and the default look are the engine's.
using namespace engine::widgets;

// A clip of assets/sounds; without the file the clip still has its length, so timing holds.
std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& file, double seconds);
// The same with a clip name of its own. A WAV file's length comes from the file; `seconds` stands
// in when there is no file to read.
std::shared_ptr<engine::AudioClip> SoundClip(engine::Engine& e, const std::string& name, const std::string& file,
                                             double seconds);

}  // namespace game::widgets
