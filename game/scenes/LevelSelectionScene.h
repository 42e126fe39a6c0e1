#pragma once
// The LevelSelection scene: the map under the orthographic main camera (dragged and zoomed by
// Kiv_LevelPan), fifteen level buttons "1".."15" under LevelsPanel pinned to their places on the
// map, each with its lock icon as first child, the back button, the loading overlay with its bar,
// and the click sound.
namespace engine {
class Engine;
}

namespace game {

void BuildLevelSelectionScene(engine::Engine& engine);

}  // namespace game
