#pragma once
// The clip player: clips by name, played one at a time or cross-faded. Playing the clip that is
// already playing does nothing (callers may ask every frame); a clip that has finished starts
// again. A `Once` clip stops at its end holding its last frame; `ClampForever` holds it and
// still counts as playing. Clip events are sent as messages to the object's behaviours.
#include <string>
#include <vector>

#include "engine/anim/AnimatedComponent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/PropertyBinder.h"

namespace engine {

struct AnimationState {
    std::string name;
    ClipPtr clip;
    float time = 0.0f;   // seconds, unwrapped
    float speed = 1.0f;
    float weight = 0.0f;
    bool enabled = false;  // playing
    float length() const { return clip ? clip->length : 0.0f; }
    float normalizedTime() const { return clip && clip->length > 0 ? time / clip->length : 0.0f; }
};

class Animation : public AnimatedComponent {
    ENGINE_TYPE(Animation)
public:
    // --- editor values ---
    ClipPtr clip;  // the default clip, added under its own name
    bool playAutomatically = true;

    void AddClip(ClipPtr clip, const std::string& name = {});
    void RemoveClip(const std::string& name);
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    bool Play();  // the default clip
    bool Play(const std::string& name);
    void CrossFade(const std::string& name, float fadeLength = 0.3f);
    void Stop();
    void Stop(const std::string& name);
    void Rewind(const std::string& name);
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    AnimationState* GetState(const std::string& name);
    AnimationState* operator[](const std::string& name) { return GetState(name); }

    void BindProperty(const std::string& path, const std::string& property, std::function<void(float)> setter);

    void Evaluate(float dt) override;

protected:
    void OnEnable() override;

private:
    struct Fade {
        float target = 0.0f;
        float rate = 0.0f;  // weight per second; 0: none
    };
    AnimationState* Ensure(const std::string& name);
    void EnsureDefault();
    void Sample();

    // A state's clip tied to the binder: each curve's binder entry and key cursor, made when the
    // state first samples that clip, so a frame looks up no names and searches no keys.
    struct Bound {
        ClipPtr clip;  // held, so its address is not reused for another clip while bound
        const PropertyCurve* curves = nullptr;
        size_t count = 0;
        std::vector<size_t> entry;
        std::vector<unsigned> cursor;
        std::vector<unsigned char> still;  // a curve of one value throughout: nothing to search
        std::vector<float> value;          // that value
        bool distinct = true;              // no two curves write the same property
    };
    Bound& BindState(size_t state);

    struct Value {
        size_t entry;
        float sum, weight;
    };
    std::vector<AnimationState> states_;
    std::vector<Value> values_;  // scratch of Sample(), kept to avoid allocating every frame
    std::vector<int> slotOf_;    // per binder entry: its place in values_ this frame, or -1
    std::vector<Fade> fades_;    // one per state
    std::vector<Bound> bound_;   // one per state
    PropertyBinder binder_;
    std::vector<std::string> warned_;
};

}  // namespace engine
