#pragma once
// What the enemies show and sound like when they are destroyed: a fireball with its bang, a
// shower of sparks and a column of smoke that outlasts the wreck. Each effect is an object of its
// own that removes itself once its smoke has gone. Sounds are the game's generated clips
// (assets/sounds), silent stand-ins of the same length when a file is missing.
#include <memory>
#include <string>

namespace engine {
class AudioClip;
class Engine;
class GameObject;
}  // namespace engine

namespace game::enemies {

// `size` 1 is a car's blast; a robot's is a little smaller, a target's smaller still.
engine::GameObject* Explosion(engine::Engine& e, float size);
// A clip from assets/sounds by name ("enemy_shot"), `seconds` long when the file is missing.
std::shared_ptr<engine::AudioClip> Sound(engine::Engine& e, const std::string& name, double seconds);

}  // namespace game::enemies
