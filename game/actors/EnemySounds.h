#pragma once
// The enemies' sounds: the game's generated clips (assets/sounds), silent stand-ins of the same
// length when a file is missing, so a build without its sound files still plays.
#include <memory>
#include <string>

namespace engine {
class AudioClip;
class Engine;
}  // namespace engine

namespace game::enemies {

// A clip from assets/sounds by name ("enemy_shot"), `seconds` long when the file is missing.
std::shared_ptr<engine::AudioClip> Sound(engine::Engine& e, const std::string& name, double seconds);

}  // namespace game::enemies
