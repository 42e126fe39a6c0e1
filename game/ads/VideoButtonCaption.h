#pragma once
// The caption of a watch-a-video button that tells the truth: ReadyText while the video network
// has a rewarded video ready, NotReadyText otherwise, checked every frame. When the screen starts
// it gets the video network going, as the gameplay store does, so a screen entered first still
// gets its videos.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class VideoButtonCaption : public engine::Behaviour {
    ENGINE_TYPE(VideoButtonCaption)
public:
    // --- editor values ---
    engine::Ref<engine::Text> Caption;
    std::string ReadyText = "VIDEO: +1000";
    std::string NotReadyText = "No video ready";

    void Start() override;
    void Update() override;
};

}  // namespace game
