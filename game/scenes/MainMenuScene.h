#pragma once
// The MainMenu scene: the menu controller with its links from links.json, the title, the play,
// quit, reset, more-games, privacy, terms, rate and help buttons, the consent panel, the help
// panel, the quit dialog and the menu music.
namespace engine {
class Engine;
}

namespace game {

void BuildMainMenuScene(engine::Engine& engine);

}  // namespace game
