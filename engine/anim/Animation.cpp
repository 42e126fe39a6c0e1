/*
 * Plays clips by name on one object and blends those that overlap in a cross-fade. states_, fades_
 * and bound_ run in parallel: one index means the same clip in all three, so adding and removing
 * must touch them together. Play, CrossFade and Stop set flags, times, weights and fade targets
 * and write no pose. Evaluate then moves the weights and times, collects the events that fall due,
 * lets Sample write the pose through the binder, and sends the events last, when handlers may
 * change the clips.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include "engine/core/Engine.h"

namespace engine {

void Animation::AddClip(ClipPtr c, const std::string& name) {
    if (!c) {
        engine().log().Warning("Animation on " + gameObject()->name + ": cannot add an empty clip");
        return;
    }
    std::string n = name.empty() ? c->name : name;
    // A name already present gets the new clip in place and goes back to time 0. Its enabled flag,
    // speed, weight and fade stay, so a playing state goes on with the new clip.
    for (auto& s : states_)
        if (s.name == n) {
            s.clip = std::move(c);
            s.time = 0.0f;
            return;
        }
    AnimationState s;
    s.name = n;
    s.clip = std::move(c);
    states_.push_back(std::move(s));
    fades_.push_back({});
    bound_.emplace_back();
}

void Animation::RemoveClip(const std::string& name) {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) {
            states_.erase(states_.begin() + static_cast<long>(i));
            fades_.erase(fades_.begin() + static_cast<long>(i));
            bound_.erase(bound_.begin() + static_cast<long>(i));
            return;
        }
}

// Adds the default clip under its own name unless a state has that name already; that state is
// kept, whatever clip it holds.
void Animation::EnsureDefault() {
    if (clip && !GetState(clip->name)) AddClip(clip);
}

// The pointer leads into states_, so it must not be kept across AddClip or RemoveClip, which may
// move or erase the states.
AnimationState* Animation::GetState(const std::string& name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

// Lookup for the play calls. A missing name is logged once and remembered in warned_, so a caller
// asking every frame does not flood the log.
AnimationState* Animation::Ensure(const std::string& name) {
    EnsureDefault();
    AnimationState* s = GetState(name);
    if (!s && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
        warned_.push_back(name);
        engine().log().Warning("Animation on " + gameObject()->name + " has no clip named '" + name + "'");
    }
    return s;
}

bool Animation::Play() {
    EnsureDefault();
    if (!clip) {
        // Without a default clip the state added first is played; with no states either, nothing
        // starts and the answer is false.
        if (states_.empty()) return false;
        return Play(states_.front().name);
    }
    return Play(clip->name);
}

bool Animation::Play(const std::string& name) {
    AnimationState* s = Ensure(name);
    if (!s) return false;
    bool alreadyPlaying = s->enabled;
    // The other states stop and rewind, and every fade is dropped, so a state caught in mid-fade
    // jumps to full weight here. One that was already enabled keeps its time.
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& o = states_[i];
        fades_[i] = {};
        if (&o == s) continue;
        o.enabled = false;
        o.weight = 0.0f;
        o.time = 0.0f;
    }
    if (!alreadyPlaying) s->time = 0.0f;
    s->enabled = true;
    s->weight = 1.0f;
    return true;
}

void Animation::CrossFade(const std::string& name, float fadeLength) {
    AnimationState* s = Ensure(name);
    if (!s) return;
    // A length of zero or less would make no usable fade rate below, so it becomes a plain switch.
    if (fadeLength <= 0.0f) {
        Play(name);
        return;
    }
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& o = states_[i];
        if (&o == s) {
            // A stopped state starts from its beginning at weight 0. One still playing, perhaps
            // fading out, turns round from the time and weight it has.
            if (!o.enabled) o.time = 0.0f, o.weight = 0.0f;
            o.enabled = true;
            // The rate covers a full swing of the weight in fadeLength seconds: 0.25 s gives 4 per
            // second, so a state already at 0.5 arrives after 0.125 s.
            fades_[i] = {1.0f, 1.0f / fadeLength};
        } else if (o.enabled) {
            fades_[i] = {0.0f, 1.0f / fadeLength};
        }
    }
}

void Animation::Stop() {
    for (size_t i = 0; i < states_.size(); ++i) {
        states_[i].enabled = false;
        states_[i].time = 0.0f;
        states_[i].weight = 0.0f;
        fades_[i] = {};
    }
}

void Animation::Stop(const std::string& name) {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) {
            states_[i].enabled = false;
            states_[i].time = 0.0f;
            states_[i].weight = 0.0f;
            fades_[i] = {};
        }
}

// Goes through GetState and not Ensure, so an unknown name passes without a warning.
void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = GetState(name)) s->time = 0.0f;
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [&](const AnimationState& s) { return s.enabled && s.name == name; });
}

void Animation::BindProperty(const std::string& path, const std::string& property, std::function<void(float)> fn) {
    binder_.Bind(path, property, std::move(fn));
}

void Animation::OnEnable() {
    AnimatedComponent::OnEnable();
    EnsureDefault();
    // States keep their time and weight while the component is off, so the default clip starts
    // only if none was left playing.
    if (playAutomatically && clip && !isPlaying()) Play(clip->name);
}

void Animation::Evaluate(float dt) {
    struct Fired {
        // Points into a clip's own event list; the keep list below owns those clips until the
        // messages are sent.
        const AnimationEvent* event;
        std::string clip;
    };
    std::vector<Fired> fired;
    std::vector<ClipPtr> keep;  // events may remove clips
    bool any = false;
    for (size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = states_[i];
        if (!s.enabled || !s.clip) continue;
        any = true;
        Fade& f = fades_[i];
        if (f.rate > 0.0f) {
            // The min and max make the weight land exactly on the target, which the equality test
            // after it relies on.
            s.weight = s.weight < f.target ? std::min(f.target, s.weight + f.rate * dt)
                                           : std::max(f.target, s.weight - f.rate * dt);
            // A finished fade is reset the same way in both directions. The weight tells them
            // apart at the end of the loop, where a weight of 0 switches the state off.
            if (s.weight == f.target) f = {};
        }
        const AnimationClip& c = *s.clip;
        float t0 = s.time;
        float t1 = t0 + dt * s.speed;
        // Events fire in forward playback only: a step of zero or a negative speed sends none.
        if (!c.events.empty() && t1 > t0) {
            // A clip started this frame fires its events at time 0 too.
            float a = t0 == 0.0f ? -1e-6f : t0;
            for (auto& ev : c.events) {
                if (c.looping() && c.length > 0.0f) {
                    // k numbers the passes through the clip. With length 2, an event at 0.5 and a
                    // step from 1.9 to 2.6, k starts at 0; time 0.5 is not after 1.9 and is
                    // skipped, then k = 1 gives 2.5, which fires.
                    for (float k = std::floor((a - ev.time) / c.length); ev.time + k * c.length <= t1; k += 1.0f)
                        if (ev.time + k * c.length > a) fired.push_back({&ev, c.name}), keep.push_back(s.clip);
                } else if (ev.time > a && ev.time <= t1 && ev.time <= c.length) {
                    fired.push_back({&ev, c.name});
                    keep.push_back(s.clip);
                }
            }
        }
        s.time = t1;
        // ClampForever does not stop here: its time runs on past the end and WrapTime holds the
        // last frame.
        if (!c.looping() && c.wrapMode == WrapMode::Once && s.time >= c.length) {
            s.time = c.length;
            s.enabled = false;  // holds the last frame below, then stops
            s.weight = s.weight > 0.0f ? s.weight : 1.0f;
        }
        // A state starting its fade-in may also stand at weight 0, but its rate is above 0, so it
        // is not switched off.
        if (f.rate == 0.0f && f.target == 0.0f && s.weight <= 0.0f && s.enabled) {
            s.enabled = false;  // faded out
            s.time = 0.0f;
        }
    }
    // The pose is written before the events go out, so their handlers see this frame's values and
    // may then change the clips freely.
    if (any) Sample();
    Ref<Animation> self(this);
    GameObject* root = gameObject();
    for (auto& fe : fired) {
        // A handler may have destroyed this component or its object, so both are checked again
        // before each message.
        if (!self || root->destroyed()) return;
        if (engine().SendMessage(root, fe.event->function, fe.event->parameter) == 0 &&
            std::find(warned_.begin(), warned_.end(), "ev:" + fe.event->function) == warned_.end()) {
            warned_.push_back("ev:" + fe.event->function);
            engine().log().Warning("Animation event '" + fe.event->function + "' of clip " + fe.clip +
                                   " has no receiver on " + root->name);
        }
    }
}

// Returns the state's binding, rebuilding it when the clip or its curve array is another one. The
// reference is good until a state is added or removed.
Animation::Bound& Animation::BindState(size_t i) {
    Bound& b = bound_[i];
    const ClipPtr& clip = states_[i].clip;
    // A clip edited after it was bound (curves added or replaced) is bound again.
    if (b.clip == clip && b.curves == clip->curves.data() && b.count == clip->curves.size()) return b;
    b.clip = clip;
    b.curves = clip->curves.data();
    b.count = clip->curves.size();
    b.entry.resize(b.count);
    b.cursor.assign(b.count, 0u);
    b.still.assign(b.count, 0);
    b.value.assign(b.count, 0.0f);
    for (size_t ci = 0; ci < b.count; ++ci) {
        b.entry[ci] = binder_.EntryFor(b.curves[ci].path, b.curves[ci].property);
        // Keys that all hold one finite value evaluate to exactly that value at any time (but
        // -0, which comes out of the blend between two keys as +0).
        const auto& keys = b.curves[ci].curve.keys();
        const float first = keys.empty() ? 0.0f : keys.front().value;
        bool still = !keys.empty() && std::isfinite(first) && !(first == 0.0f && std::signbit(first));
        // Bits are compared instead of values, since +0 and -0 are equal as floats but must not
        // count as the same here.
        for (const Keyframe& k : keys)
            still = still && std::bit_cast<std::uint32_t>(k.value) == std::bit_cast<std::uint32_t>(first);
        b.still[ci] = still;
        b.value[ci] = still ? keys.front().value : 0.0f;
    }
    // The first curve to reach an entry marks it; a second one finds the mark and clears distinct.
    // Sample then adds such curves up instead of writing the entry twice.
    std::vector<unsigned char> seen(binder_.entryCount(), 0);
    b.distinct = true;
    for (size_t e : b.entry) b.distinct = b.distinct && !std::exchange(seen[e], 1);
    return b;
}

namespace {
// A clip that just finished still shows its last frame this once.
bool JustEnded(const AnimationState& s) {
    return !s.enabled && s.clip && s.clip->wrapMode == WrapMode::Once && s.time >= s.clip->length && s.weight > 0.0f;
}
// Sample divides by the weights of the states shown, so the test for a weight above 0 must stay.
bool Shows(const AnimationState& s, bool justEnded) {
    return (s.enabled || justEnded) && s.clip && s.weight > 0.0f;
}
}  // namespace

void Animation::Sample() {
    GameObject& root = *gameObject();
    // Mostly one clip plays alone: its values go straight to their targets, each weighed as a
    // blend of one would weigh it, so the pose is the same to the bit.
    size_t shown = 0, only = 0;
    // Counting stops at two, since the short path only needs to know whether exactly one state
    // shows.
    for (size_t si = 0; si < states_.size() && shown < 2; ++si)
        if (Shows(states_[si], JustEnded(states_[si]))) ++shown, only = si;
    // With setters bound, the values take the longer path, which gathers all of them before the
    // first write.
    if (shown == 1 && !binder_.hasSetters()) {
        AnimationState& s = states_[only];
        const bool justEnded = JustEnded(s);
        Bound& b = BindState(only);
        if (b.distinct) {
            const float ct = s.clip->WrapTime(s.time);
            const float w = s.weight;
            binder_.Begin(root);
            for (size_t ci = 0; ci < b.count; ++ci) {
                const float v = b.still[ci] ? b.value[ci] : b.curves[ci].curve.Evaluate(ct, b.cursor[ci]);
                binder_.Put(b.entry[ci], w == 1.0f ? v : (v * w) / w);  // times and over 1: the same value
            }
            // With the weight at 0 JustEnded is false from the next frame on, so the last frame is
            // not written over and over.
            if (justEnded) s.weight = 0.0f;
            binder_.Commit();
            return;
        }
    }
    std::vector<Value>& values = values_;
    values.clear();
    for (size_t si = 0; si < states_.size(); ++si) {
        AnimationState& s = states_[si];
        const bool justEnded = JustEnded(s);
        if (!Shows(s, justEnded)) continue;
        Bound& b = BindState(si);
        // Binding the state may have added entries to the binder, so the table grows only after
        // that; new places start at -1, meaning unused.
        if (slotOf_.size() < binder_.entryCount()) slotOf_.resize(binder_.entryCount(), -1);
        const float ct = s.clip->WrapTime(s.time);
        const float w = s.weight;
        // Clips blend property by property: the weighted sum over the clips naming it.
        for (size_t ci = 0; ci < b.count; ++ci) {
            const float v = b.still[ci] ? b.value[ci] : b.curves[ci].curve.Evaluate(ct, b.cursor[ci]);
            // Sum and weight grow together and are divided at the end. Value 4 at weight 0.75 and
            // 8 at 0.25 give 5 over 1. A property only the second clip names gives 2 over 0.25,
            // its full 8, so weights need not add up to 1.
            int& slot = slotOf_[b.entry[ci]];
            if (slot < 0) {
                slot = static_cast<int>(values.size());
                values.push_back({b.entry[ci], v * w, w});
            } else {
                values[static_cast<size_t>(slot)].sum += v * w;
                values[static_cast<size_t>(slot)].weight += w;
            }
        }
        if (justEnded) s.weight = 0.0f;
    }
    // Only the places used this frame are set back to -1, which leaves the whole table clear
    // without a sweep over it.
    for (const Value& v : values) slotOf_[v.entry] = -1;
    // Written by entry number: a property hook that removes clips changes nothing here.
    for (size_t i = 0; i < values.size(); ++i) binder_.Set(root, values[i].entry, values[i].sum / values[i].weight);
    binder_.Commit();
}

}  // namespace engine
