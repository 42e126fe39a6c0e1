#pragma once
// The GamePlay scene: every level of the catalogue (assets/levels.json) with its objects, finish
// points and items, the spawn points, the three robot bodies and their cars, the controller on the
// object tagged "GameController", the sounds, and the canvas with the HUD, the starting panel and
// the pause, help, exit, outcome and loading panels. The first prepare step reads the catalogue
// and starts baking the chosen level's navigation mesh on a worker thread; the later steps leave it
// their frames while the loading bar follows it, and the build takes the mesh (waiting only for a
// bake not done by then), so a level never starts without its mesh. The load always takes the
// same number of frames, so a replay meets every input in the same frame whatever the bake's timing.
// A level loaded again from the same input takes the mesh its last load baked (Navigation's
// bake cache) and bakes nothing.
//
// The robot bodies are placeholders (a capsule with a rigid body and a camera behind it) until the
// robots themselves arrive; every level is won through its finish points, whose trigger calls
// KivDemo.TaskComplete when the object tagged "Player" enters it.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshBake.h"
#include "game/session/LevelCatalogue.h"

namespace game {

class GamePlayScene : public engine::SceneBuilder {
public:
    // Frames a background load gives the bake after starting it (the scene is built two frames
    // later): at 60 frames a second, several times what the largest level takes in a release build.
    static constexpr int kBakeFrames = 8;
    int PrepareSteps() const override { return 1 + kBakeFrames; }
    void Prepare(engine::Engine& engine, int step) override;
    float PreparedFraction() const override;
    void Build(engine::Engine& engine) override;

private:
    void StartBake(engine::Engine& engine);
    void TakeBake(engine::Engine& engine);

    std::optional<LevelCatalogue> catalogue_;
    struct BakeInput {
        engine::NavMeshSources sources;
        engine::NavMeshBuildSettings settings;
    };
    std::optional<BakeInput> bakeInput_;  // kept for the cache once the bake is taken
    engine::NavMeshBake bake_;
    bool baked_ = false;  // taken (the mesh, or its failure logged)
    std::shared_ptr<engine::NavMesh> navMesh_;
};

std::unique_ptr<engine::SceneBuilder> MakeGamePlayScene();

}  // namespace game
