#pragma once
// An animation state machine as data, shared by every animator that plays it: parameters with
// their defaults, and layers of states joined by transitions. A transition fires when all its
// conditions hold and, if it has an exit time, when the source state's normalised time passes
// that point (every loop, for exit times below 1). Transitions from the "any state" (an empty
// `from`) are checked first, then the current state's, each in the order they were added.
// Durations are in seconds. A trigger is consumed by the transition that uses it.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/BlendTree.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;   // normalised time of the source state
    float duration = 0.0f;   // seconds of cross-fade
    float offset = 0.0f;     // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state transitions only

    AnimatorTransition& When(AnimatorCondition::Mode mode, std::string parameter, float threshold = 0.0f);
    AnimatorTransition& If(std::string parameter) { return When(AnimatorCondition::Mode::If, std::move(parameter)); }
    AnimatorTransition& IfNot(std::string parameter) {
        return When(AnimatorCondition::Mode::IfNot, std::move(parameter));
    }
    AnimatorTransition& Greater(std::string p, float t) { return When(AnimatorCondition::Mode::Greater, std::move(p), t); }
    AnimatorTransition& Less(std::string p, float t) { return When(AnimatorCondition::Mode::Less, std::move(p), t); }
    AnimatorTransition& ExitTime(float t) {
        hasExitTime = true;
        exitTime = t;
        return *this;
    }
    AnimatorTransition& Duration(float seconds) {
        duration = seconds;
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    std::string tag;
    Motion motion;
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter multiplying `speed`, when set
};

struct AnimatorLayer {
    std::string name = "Base Layer";
    float defaultWeight = 1.0f;  // the first layer always plays at full weight
    std::string defaultState;    // empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

    AnimatorState& AddState(std::string name, Motion motion = {}, float speed = 1.0f);
    AnimatorTransition& AddTransition(std::string from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to) { return AddTransition("", std::move(to)); }
    const AnimatorState* FindState(const std::string& name) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    AnimatorController& AddFloat(std::string name, float value = 0.0f);
    AnimatorController& AddInt(std::string name, int value = 0);
    AnimatorController& AddBool(std::string name, bool value = false);
    AnimatorController& AddTrigger(std::string name);
    AnimatorLayer& AddLayer(std::string name = "Base Layer");
    AnimatorLayer& layer(size_t i = 0);
    const AnimatorParameter* FindParameter(const std::string& name) const;

    // Reads a controller from its JSON form; clips are taken by name from `clips`. Problems
    // are written to `errors` (one line each) and the faulty part is left out.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::vector<ClipPtr>& clips,
                                                        std::vector<std::string>& errors);
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
