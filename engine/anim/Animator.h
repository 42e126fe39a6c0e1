#pragma once
// Plays an AnimatorController on its object: named parameters, one state machine per layer,
// cross-fades, blend trees, animated properties, animation events and root motion.
//
// Each animation step (phase 7) the animator advances every layer, takes at most one
// transition per layer, samples the pose into the object's properties, fires the animation
// events that playback passed, and computes the frame's root motion. Then every active
// behaviour on the object gets OnAnimatorMove(); unless one of them returns true (it applied the
// motion itself, reading deltaPosition()/deltaRotation()), the motion is applied to the
// transform when applyRootMotion is on.
//
// When its object is deactivated the animator goes back to its default states and parameter
// defaults (unless keepAnimatorStateOnDisable), so a reactivated model replays from the start.
// Unknown parameter or state names are logged once per name and otherwise ignored.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/PropertyBinder.h"

namespace engine {

struct AnimatorStateInfo {
    bool valid = false;
    std::string name;
    std::string tag;
    float normalizedTime = 0.0f;  // whole loops plus the fraction of the current one
    float length = 0.0f;          // seconds at speed 1
    float speed = 1.0f;           // the state's speed
    float speedMultiplier = 1.0f; // from its speed parameter
    bool loop = false;
    bool IsName(std::string_view n) const { return valid && name == n; }
    bool IsTag(std::string_view t) const { return valid && tag == t; }
};

class Animator : public AnimatedComponent {
    ENGINE_TYPE(Animator)
public:
    // --- editor values ---
    bool applyRootMotion = true;
    float speed = 1.0f;  // playback speed of every layer
    bool keepAnimatorStateOnDisable = false;

    void set_controller(ControllerPtr controller);
    const ControllerPtr& controller() const { return controller_; }

    // --- parameters ---
    void SetFloat(const std::string& name, float value);
    // Moves the parameter towards `value`, critically damped with time constant dampTime.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // --- states ---
    int layerCount() const { return static_cast<int>(layers_.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(const std::string& name) const;  // -1 when absent
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // valid only during a transition
    bool IsInTransition(int layer) const;
    // The current state's name and normalised time; empty / 0 without a controller.
    std::string currentStateName(int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    bool HasState(int layer, const std::string& state) const;
    // Jumps to a state (layer -1: the first layer that has it), cancelling any transition.
    void Play(const std::string& state, int layer = -1, float normalizedTime = 0.0f);
    // Cross-fades to a state over `seconds`.
    void CrossFade(const std::string& state, float seconds, int layer = -1, float normalizedTime = 0.0f);
    // Back to the default states and parameter values.
    void Rebind();

    // --- root motion of the latest step (world space) ---
    glm::vec3 deltaPosition() const { return deltaPosition_; }
    glm::quat deltaRotation() const { return deltaRotation_; }
    glm::vec3 velocity() const { return velocity_; }
    glm::vec3 angularVelocity() const { return angularVelocity_; }  // radians per second
    void ApplyBuiltinRootMotion();

    // Routes an animated property (path relative to this object, "" for itself) to code.
    void BindProperty(const std::string& path, const std::string& property, std::function<void(float)> setter);

    void Evaluate(float dt) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float dampVelocity = 0.0f;
    };
    struct Condition {
        AnimatorCondition::Mode mode;
        int param;
        float threshold;
    };
    struct Transition {
        int from, to;
        std::vector<Condition> conditions;
        bool hasExitTime;
        float exitTime, duration, offset;
        bool toSelf;
    };
    struct StateRef {
        const AnimatorState* data = nullptr;
        int speedParam = -1;
    };
    struct Layer {
        const AnimatorLayer* data = nullptr;
        std::vector<StateRef> states;
        std::vector<Transition> transitions;
        int defaultState = -1;
        float weight = 1.0f;
        int current = -1;
        float time = 0.0f;
        bool fresh = true;  // just entered: exit time 0 counts as passed
        int next = -1;
        float nextTime = 0.0f;
        bool nextFresh = true;
        float fadeElapsed = 0.0f, fadeDuration = 0.0f;
    };
    struct PendingEvent {
        const AnimationEvent* event;
        const AnimationClip* clip;
    };
    struct PropValue {
        const std::string* path;
        const std::string* property;
        float sum, weight;
    };

    void Compile();
    Param* FindParam(const std::string& name, AnimatorParameterType type, const char* what);
    const Param* FindParam(const std::string& name, AnimatorParameterType type, const char* what) const;
    void WarnOnce(const std::string& key, const std::string& text) const;
    float ParamAsFloat(const std::string& name) const;
    float StateSpeed(const Layer& l, int state) const;
    float StateLength(int layerIndex, int state);
    void Flatten(const Layer& l, int state, std::vector<WeightedClip>& out) const;
    // Advances one state from normalised t by dn; adds its root motion and events.
    void AdvanceState(Layer& l, int state, float& t, bool& fresh, float dn, float weight, glm::vec3& disp,
                      float& yaw, float& prevOut);
    bool ConditionsHold(const Transition& tr) const;
    bool ExitTimePassed(const Transition& tr, float prev, float now) const;
    void ConsumeTriggers(const Transition& tr);
    void Enter(Layer& l, int state, float normalizedTime);
    void StartTransition(Layer& l, int to, float duration, float offset);
    void SampleProperties(const Layer& l, std::vector<PropValue>& out);
    static PropValue* Slot(std::vector<PropValue>& values, size_t hint, const std::string& path,
                           const std::string& property);
    void SampleState(const Layer& l, int state, float t, float weight, std::vector<PropValue>& out);
    AnimatorStateInfo Info(const Layer& l, int state, float t) const;
    int FindStateIndex(const Layer& l, const std::string& name) const;
    void DeliverRootMotion();

    ControllerPtr controller_;
    std::vector<Param> params_;
    std::unordered_map<std::string, size_t> paramIndex_;
    std::vector<Layer> layers_;
    bool initialised_ = false;
    PropertyBinder binder_;
    BlendTree::ParamFn paramFn_;

    glm::vec3 deltaPosition_{0.0f};
    glm::quat deltaRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};

    // scratch, kept to avoid allocating every frame
    std::vector<WeightedClip> leaves_;
    std::vector<PropValue> layerValues_, finalValues_;
    std::vector<PendingEvent> events_;
    bool layerHasRootMotion_ = false;  // the layer being evaluated played a clip with root motion
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
