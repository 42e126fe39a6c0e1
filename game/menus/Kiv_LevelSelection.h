#pragma once
// The level selection screen's controller. It gathers the level buttons under LevelsPanel,
// orders them by the number in their names (stable; a name that is not a whole decimal number
// leaves its button out of the order, with a warning), opens the levels progress allows and locks
// the rest, and on a press records the level and loads NextScene in the background behind the
// loading overlay, whose bar follows the load and shows full from 0.9 on. On Android the back
// key asks for ad sequence 0 and leaves for PreviousScene.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/session/Scenes.h"

namespace game {

class Kiv_LevelSelection : public engine::Behaviour {
    ENGINE_TYPE(Kiv_LevelSelection)
    ENGINE_OPERATIONS(Kiv_LevelSelection, PlayLevel, BackBtn, CacheButtons, LevelsInit, Kangerkhana, InitializeGame)
public:

    // --- editor values ---
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::PlayerSelection;
    bool Locked = true;  // levels open with progress; false: every playable level is open
    int PlayableLevels = 15;
    engine::Ref<engine::GameObject> LoadingScreen;
    engine::Ref<engine::GameObject> LevelsPanel;
    engine::Ref<engine::Image> FillBar;
    engine::Ref<engine::AudioSource> ButtonClick;
    bool LoadingSequence = false;  // wait 3 seconds after a choice before loading

    void Start() override;
    void Update() override;

    // --- operations ---
    void PlayLevel(int level);  // 1-based
    void BackBtn();
    void CacheButtons();
    void LevelsInit();
    void Kangerkhana();
    void InitializeGame();

    // --- state, for tests ---
    const std::vector<engine::Ref<engine::Button>>& levelButtons() const { return LevelButtons; }
    const std::shared_ptr<engine::AsyncOperation>& backgroundLoad() const { return async; }

private:
    engine::Routine LevelStart();
    static engine::GameObject* LockIcon(engine::Button& button);

    std::vector<engine::Ref<engine::Button>> LevelButtons;
    std::shared_ptr<engine::AsyncOperation> async;
    bool levelChosen = false;
};

}  // namespace game
