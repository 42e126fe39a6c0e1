#pragma once
// The animation step (phase 7): advances every active animator and clip player in creation
// order, each by its own update mode's time.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Service.h"

namespace engine {

class AnimatedComponent;

class AnimationSystem : public Service {
public:
    static constexpr int kRank = service_rank::AnimationSystem;
    explicit AnimationSystem(Engine& engine) : Service(engine) {}

    void OnAnimate(double dt) override;
    size_t activeCount() const { return active_.size(); }

private:
    friend class AnimatedComponent;
    void Add(AnimatedComponent* c);
    void Remove(AnimatedComponent* c);

    long nextSequence_ = 0;
    std::vector<AnimatedComponent*> active_;  // sorted by sequence; removed before they are freed
    std::vector<Ref<AnimatedComponent>> snapshot_;
};

}  // namespace engine
