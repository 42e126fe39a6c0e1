/*
 * Runs a layered state machine described by a controller. Compile turns the controller's names
 * into indices, and Rebind sets the parameters to their defaults and enters the default states.
 * Evaluate advances each layer that has a current state, takes transitions whose conditions hold,
 * and merges the sampled curves of states and layers into finalValues_. Only after all layers are
 * done does it write the properties, send the clip events and deliver root motion, since those
 * steps can run code that changes this animator.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/math/Euler.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
const char* TypeWord(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}
}  // namespace

void Animator::set_controller(ControllerPtr c) {
    controller_ = std::move(c);
    initialised_ = false;
    // Compile must run before Rebind, which walks the parameters and layers it builds. With a null
    // controller both lists stay empty and Evaluate returns at once.
    Compile();
    Rebind();
}

void Animator::WarnOnce(const std::string& key, const std::string& text) const {
    // The insert tells whether the key is new. Without an object the key is not used up, so the
    // warning can still come later. Callers prefix their keys by kind, so a state and a parameter
    // of one name do not silence each other.
    if (!gameObject() || !warned_.insert(key).second) return;
    engine().log().Warning(text);
}

// ---------------------------------------------------------------- set-up

void Animator::Compile() {
    params_.clear();
    paramIndex_.clear();
    layers_.clear();
    // FlattenMotion reads parameters by name through this function whenever a state is flattened,
    // so it sees their values of that moment.
    paramFn_ = [this](const std::string& n) { return ParamAsFloat(n); };
    if (!controller_) return;
    const std::string who = gameObject() ? gameObject()->name : std::string("?");
    for (auto& p : controller_->parameters) {
        // The first declaration of a name wins, and the later one gets no slot of its own.
        if (paramIndex_.count(p.name)) {
            WarnOnce("dup:" + p.name, "Animator on " + who + ": parameter '" + p.name + "' is declared twice");
            continue;
        }
        paramIndex_[p.name] = params_.size();
        params_.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool, 0.0f});
    }
    auto paramOf = [&](const std::string& n) -> int {
        auto it = paramIndex_.find(n);
        return it == paramIndex_.end() ? -1 : static_cast<int>(it->second);
    };
    for (auto& ld : controller_->layers) {
        Layer l;
        // Layers and states point into the controller's own data, so they are good only while
        // controller_ holds it and its lists stay as they are.
        l.data = &ld;
        l.weight = layers_.empty() ? 1.0f : ld.defaultWeight;
        for (auto& s : ld.states) {
            StateRef r;
            r.data = &s;
            if (!s.speedParameter.empty()) {
                // An unknown name leaves -1 here, and StateSpeed then uses a factor of 1.
                r.speedParam = paramOf(s.speedParameter);
                if (r.speedParam < 0)
                    WarnOnce("sp:" + s.speedParameter, "Animator on " + who + ": state '" + s.name +
                                                           "' has an unknown speed parameter '" + s.speedParameter + "'");
            }
            l.states.push_back(r);
        }
        // The first state listed is the default unless a valid one is named. A layer without
        // states gets -1, is never entered by Rebind, and Evaluate passes over it.
        l.defaultState = ld.states.empty() ? -1 : 0;
        if (!ld.defaultState.empty()) {
            int d = FindStateIndex(l, ld.defaultState);
            if (d < 0)
                WarnOnce("def:" + ld.defaultState, "Animator on " + who + ": default state '" + ld.defaultState +
                                                        "' of layer " + ld.name + " does not exist");
            else
                l.defaultState = d;
        }
        for (auto& td : ld.transitions) {
            Transition t;
            // Here -1 means "from any state" when the name is empty but "not found" otherwise, so
            // the check below looks at the name as well as the index.
            t.from = td.from.empty() ? -1 : FindStateIndex(l, td.from);
            t.to = FindStateIndex(l, td.to);
            if ((!td.from.empty() && t.from < 0) || t.to < 0) {
                WarnOnce("tr:" + td.from + ">" + td.to, "Animator on " + who + ": transition '" + td.from + "' -> '" +
                                                            td.to + "' names a missing state and is ignored");
                continue;
            }
            bool ok = true;
            for (auto& c : td.conditions) {
                int p = paramOf(c.parameter);
                if (p < 0) {
                    WarnOnce("cond:" + c.parameter, "Animator on " + who + ": transition to '" + td.to +
                                                        "' uses an unknown parameter '" + c.parameter + "'");
                    // One unknown parameter drops the whole transition; leaving out just that
                    // condition would let the transition fire more easily than it was written to.
                    ok = false;
                    break;
                }
                t.conditions.push_back({c.mode, p, c.threshold});
            }
            if (!ok) continue;
            t.hasExitTime = td.hasExitTime;
            t.exitTime = td.exitTime;
            if (!t.hasExitTime && t.conditions.empty()) {
                // It would fire every frame; treat it as leaving at the end of the state.
                WarnOnce("noc:" + td.from + ">" + td.to, "Animator on " + who + ": transition '" + td.from +
                                                             "' -> '" + td.to + "' has no condition; it waits for the end of the state");
                t.hasExitTime = true;
                t.exitTime = 1.0f;
            }
            t.duration = std::max(0.0f, td.duration);
            t.offset = td.offset;
            t.toSelf = td.canTransitionToSelf;
            // The declared order is kept, and it matters: Evaluate takes the first transition that
            // passes, so earlier ones have priority.
            l.transitions.push_back(std::move(t));
        }
        layers_.push_back(std::move(l));
    }
}

// Starts the machine over: parameters and layer weights return to the controller's defaults,
// undoing SetLayerWeight, and each layer enters its default state at time 0 with no transition
// running.
void Animator::Rebind() {
    for (auto& p : params_) {
        const AnimatorParameter* d = controller_ ? controller_->FindParameter(p.name) : nullptr;
        p.f = d ? d->defaultFloat : 0.0f;
        p.i = d ? d->defaultInt : 0;
        p.b = d ? d->defaultBool : false;
        p.dampVelocity = 0.0f;
    }
    for (size_t i = 0; i < layers_.size(); ++i) {
        Layer& l = layers_[i];
        l.weight = i == 0 ? 1.0f : l.data->defaultWeight;
        l.next = -1;
        l.current = -1;
        if (l.defaultState >= 0) Enter(l, l.defaultState, 0.0f);
    }
    deltaPosition_ = velocity_ = angularVelocity_ = glm::vec3(0.0f);
    deltaRotation_ = glm::quat(1, 0, 0, 0);
    initialised_ = true;
}

void Animator::OnEnable() {
    AnimatedComponent::OnEnable();
    // Restarts after OnDisable has cleared the flag; otherwise the machine goes on from the state
    // it was in.
    if (!initialised_) Rebind();
}

void Animator::OnDisable() {
    AnimatedComponent::OnDisable();
    // The state is given up only when the object itself is no longer active. Switching off just
    // the component keeps states and parameters for the next enable.
    if (!keepAnimatorStateOnDisable && gameObject() && !gameObject()->activeInHierarchy()) initialised_ = false;
}

// ---------------------------------------------------------------- parameters

Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type, const char* what) {
    // Shares the const lookup. Casting the const away is allowed because this overload is only
    // reached on an animator that is not const.
    return const_cast<Param*>(static_cast<const Animator*>(this)->FindParam(name, type, what));
}

// A wrong name or type gives null after one warning, so the setters do nothing and the getters
// answer 0 or false.
const Animator::Param* Animator::FindParam(const std::string& name, AnimatorParameterType type,
                                           const char* what) const {
    auto it = paramIndex_.find(name);
    if (it == paramIndex_.end()) {
        WarnOnce("p:" + name, "Animator on " + gameObject()->name + " has no parameter '" + name + "'");
        return nullptr;
    }
    const Param& p = params_[it->second];
    bool ok = p.type == type || (type == AnimatorParameterType::Bool && p.type == AnimatorParameterType::Trigger &&
                                 std::string_view(what) == "trigger");
    if (!ok) {
        WarnOnce("t:" + name, "Animator on " + gameObject()->name + ": parameter '" + name + "' is a " +
                                  TypeWord(p.type) + ", not a " + what);
        return nullptr;
    }
    return &p;
}

void Animator::SetFloat(const std::string& name, float v) {
    if (Param* p = FindParam(name, AnimatorParameterType::Float, "float")) {
        p->f = v;
        // A value set outright drops the speed built up by damped calls, so the next damped call
        // starts from rest.
        p->dampVelocity = 0.0f;
    }
}

void Animator::SetFloat(const std::string& name, float v, float dampTime, float deltaTime) {
    Param* p = FindParam(name, AnimatorParameterType::Float, "float");
    if (!p) return;
    if (dampTime <= 0.0f) {
        p->f = v;
        p->dampVelocity = 0.0f;
        return;
    }
    // dampVelocity carries the motion from one call to the next, so the value glides only if this
    // is called repeatedly, each time with the time passed. A negative step counts as zero.
    p->f = math::SmoothDamp(p->f, v, p->dampVelocity, dampTime, std::max(0.0f, deltaTime));
}

float Animator::GetFloat(const std::string& name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Float, "float");
    return p ? p->f : 0.0f;
}

void Animator::SetBool(const std::string& name, bool v) {
    if (Param* p = FindParam(name, AnimatorParameterType::Bool, "bool")) p->b = v;
}

bool Animator::GetBool(const std::string& name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Bool, "bool");
    return p && p->b;
}

void Animator::SetInteger(const std::string& name, int v) {
    if (Param* p = FindParam(name, AnimatorParameterType::Int, "int")) p->i = v;
}

int Animator::GetInteger(const std::string& name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Int, "int");
    return p ? p->i : 0;
}

void Animator::SetTrigger(const std::string& name) {
    // A trigger is a stored bool that stays up until a transition testing it is taken,
    // ResetTrigger lowers it or Rebind restores the default; it does not lapse at the end of the
    // frame.
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "trigger")) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = FindParam(name, AnimatorParameterType::Trigger, "trigger")) p->b = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    const Param* p = FindParam(name, AnimatorParameterType::Trigger, "trigger");
    return p && p->b;
}

bool Animator::HasParameter(const std::string& name) const { return paramIndex_.count(name) > 0; }

// The view of a parameter that blend motions get: ints are converted, and bools and triggers read
// as 1 or 0.
float Animator::ParamAsFloat(const std::string& name) const {
    auto it = paramIndex_.find(name);
    if (it == paramIndex_.end()) {
        WarnOnce("p:" + name, "Animator on " + gameObject()->name + " has no parameter '" + name + "'");
        return 0.0f;
    }
    const Param& p = params_[it->second];
    switch (p.type) {
        case AnimatorParameterType::Float: return p.f;
        case AnimatorParameterType::Int: return static_cast<float>(p.i);
        default: return p.b ? 1.0f : 0.0f;
    }
}

// ---------------------------------------------------------------- states

int Animator::FindStateIndex(const Layer& l, const std::string& name) const {
    // The first match counts, so a second state of the same name in a layer cannot be reached by
    // name.
    for (size_t i = 0; i < l.states.size(); ++i)
        if (l.states[i].data->name == name) return static_cast<int>(i);
    return -1;
}

std::string Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return layers_[static_cast<size_t>(layer)].data->name;
}

int Animator::GetLayerIndex(const std::string& name) const {
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].data->name == name) return static_cast<int>(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float w) {
    if (layer <= 0 || layer >= layerCount()) return;  // the base layer always plays fully
    layers_[static_cast<size_t>(layer)].weight = math::Clamp01(w);
}

// Replaces the contents of out with the state's weighted clips. StateLength, AdvanceState and
// SampleState all pass the shared leaves_, so its contents last only until the next of these
// calls. The state must be a valid index, not -1.
void Animator::Flatten(const Layer& l, int state, std::vector<WeightedClip>& out) const {
    out.clear();
    FlattenMotion(l.states[static_cast<size_t>(state)].data->motion, paramFn_, 1.0f, 1.0f, out);
}

float Animator::StateSpeed(const Layer& l, int state) const {
    const StateRef& s = l.states[static_cast<size_t>(state)];
    float m = s.speedParam >= 0 ? params_[static_cast<size_t>(s.speedParam)].f : 1.0f;
    return s.data->speed * m;
}

// Seconds one pass of the state takes: the weighted mean of its clips' lengths, each divided by
// its time scale. Clips of 1 s and 2 s at equal weight and scale 1 give 1.5 s. The result is above
// zero, as Evaluate divides by it.
float Animator::StateLength(int layerIndex, int state) {
    Flatten(layers_[static_cast<size_t>(layerIndex)], state, leaves_);
    float len = 0.0f, w = 0.0f;
    for (auto& c : leaves_) {
        len += c.weight * c.clip->length / (c.timeScale > 1e-6f ? c.timeScale : 1e-6f);
        w += c.weight;
    }
    // An empty state still runs its normalised time, one unit a second, so exit times work.
    return w > 0.0f && len > 0.0f ? len / w : 1.0f;
}

AnimatorStateInfo Animator::Info(const Layer& l, int state, float t) const {
    AnimatorStateInfo info;
    // With no transition running, next is -1 and the caller gets the info untouched; valid is set
    // only for a real state.
    if (state < 0) return info;
    const StateRef& s = l.states[static_cast<size_t>(state)];
    info.valid = true;
    info.name = s.data->name;
    info.tag = s.data->tag;
    // The time is not wrapped: 2.25 means a quarter of the way through the third pass.
    info.normalizedTime = t;
    info.speed = s.data->speed;
    info.speedMultiplier = s.speedParam >= 0 ? params_[static_cast<size_t>(s.speedParam)].f : 1.0f;
    // A list of its own leaves the shared leaves_ alone.
    std::vector<WeightedClip> leaves;
    FlattenMotion(s.data->motion, paramFn_, 1.0f, 1.0f, leaves);
    float len = 0.0f, w = 0.0f;
    bool loop = false;
    for (auto& c : leaves) {
        len += c.weight * c.clip->length / (c.timeScale > 1e-6f ? c.timeScale : 1e-6f);
        w += c.weight;
        // One looping clip in the blend is enough for the state to be reported as looping.
        loop = loop || c.clip->looping();
    }
    info.length = w > 0.0f ? len / w : 1.0f;
    info.loop = loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return Info(l, l.current, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return Info(l, l.next, l.nextTime);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next >= 0;
}

std::string Animator::currentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return l.current >= 0 ? l.states[static_cast<size_t>(l.current)].data->name : std::string();
}

float Animator::normalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layers_[static_cast<size_t>(layer)].time;
}

bool Animator::HasState(int layer, const std::string& state) const {
    if (layer < 0 || layer >= layerCount()) return false;
    return FindStateIndex(layers_[static_cast<size_t>(layer)], state) >= 0;
}

// A hard cut: any running transition is dropped. The fresh flag makes the next AdvanceState
// include the events at the very start.
void Animator::Enter(Layer& l, int state, float t) {
    l.current = state;
    l.time = t;
    l.fresh = true;
    l.next = -1;
    l.fadeElapsed = l.fadeDuration = 0.0f;
}

// Called during a transition, it replaces the target and begins a new fade from the current state.
// The duration is in seconds but the offset is in normalised time. With no duration, or no state
// to fade from, it is a cut.
void Animator::StartTransition(Layer& l, int to, float duration, float offset) {
    if (duration <= 0.0f || l.current < 0) {
        Enter(l, to, offset);
        return;
    }
    // A target set here comes with a duration above 0, and Evaluate relies on that when it divides
    // by fadeDuration.
    l.next = to;
    l.nextTime = offset;
    l.nextFresh = true;
    l.fadeElapsed = 0.0f;
    l.fadeDuration = duration;
}

// A cross-fade of zero seconds, which StartTransition turns into a cut.
void Animator::Play(const std::string& state, int layer, float t) { CrossFade(state, 0.0f, layer, t); }

void Animator::CrossFade(const std::string& state, float seconds, int layer, float t) {
    // Must happen first: a Rebind left for the next Evaluate would put the default states back
    // over the one chosen here.
    if (!initialised_) Rebind();
    for (int i = 0; i < layerCount(); ++i) {
        // A negative layer searches them all, and the first one that has the state takes it; the
        // others are not touched.
        if (layer >= 0 && i != layer) continue;
        Layer& l = layers_[static_cast<size_t>(i)];
        int s = FindStateIndex(l, state);
        if (s < 0) continue;
        StartTransition(l, s, seconds, t);
        return;
    }
    WarnOnce("play:" + state, "Animator on " + gameObject()->name + " has no state '" + state + "'" +
                                  (layer >= 0 ? " on layer " + std::to_string(layer) : std::string()));
}

// ---------------------------------------------------------------- evaluation

bool Animator::ConditionsHold(const Transition& tr) const {
    using M = AnimatorCondition::Mode;
    // All conditions must hold, so an empty list passes; such a transition was given an exit time
    // by Compile.
    for (const Condition& c : tr.conditions) {
        const Param& p = params_[static_cast<size_t>(c.param)];
        float v = p.type == AnimatorParameterType::Float ? p.f
                  : p.type == AnimatorParameterType::Int ? static_cast<float>(p.i)
                                                          : (p.b ? 1.0f : 0.0f);
        bool ok = false;
        switch (c.mode) {
            case M::If: ok = v != 0.0f; break;
            case M::IfNot: ok = v == 0.0f; break;
            case M::Greater: ok = v > c.threshold; break;
            case M::Less: ok = v < c.threshold; break;
            // Ints are compared as ints with the threshold rounded, so the conversion of a large
            // int to float cannot blur the result.
            case M::Equals: ok = p.type == AnimatorParameterType::Int ? p.i == static_cast<int>(std::lround(c.threshold))
                                                                       : v == c.threshold;
                break;
            case M::NotEqual: ok = p.type == AnimatorParameterType::Int ? p.i != static_cast<int>(std::lround(c.threshold))
                                                                         : v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Asks whether this frame's step, from prev to now, went over the exit point; both are normalised
// times that count passes. Time that runs backwards does not pass it.
bool Animator::ExitTimePassed(const Transition& tr, float prev, float now) const {
    if (!tr.hasExitTime) return true;
    if (now < prev) return false;
    // From 1 upwards the point is passed once, in the frame that reaches it. Below 1 it recurs: at
    // 0.75, a step from 1.7 to 1.8 takes the floor from 0 to 1 and passes, while 1.8 to 1.9 stays
    // at 1 and does not.
    const float e = tr.exitTime;
    if (e >= 1.0f) return prev < e && now >= e;
    // Below 1 the exit point comes round again every loop.
    return std::floor(now - e) > std::floor(prev - e) && now >= e;
}

// Lowers just the triggers the taken transition tests. Those it does not name stay set for others.
void Animator::ConsumeTriggers(const Transition& tr) {
    for (const Condition& c : tr.conditions) {
        Param& p = params_[static_cast<size_t>(c.param)];
        if (p.type == AnimatorParameterType::Trigger) p.b = false;
    }
}

// Moves one state on by dn passes, adds its weighted root motion to disp and yaw, and queues its
// events. It overwrites leaves_. The time before the step goes out in prevOut for the exit-time
// test.
void Animator::AdvanceState(Layer& l, int state, float& t, bool& fresh, float dn, float weight, glm::vec3& disp,
                            float& yaw, float& prevOut) {
    // The event test leaves out its lower end, so a fresh state starts a hair earlier to let an
    // event at exactly its start time through.
    float prev = fresh ? t - 1e-6f : t;
    fresh = false;
    float t0 = t;
    t += dn;
    prevOut = prev;
    Flatten(l, state, leaves_);
    const WeightedClip* strongest = nullptr;
    for (auto& c : leaves_) {
        // Each clip is placed by its own length, which keeps a blend in step: at normalised 0.5 a
        // 1 s clip stands at 0.5 s and a 2 s clip at 1 s.
        float a = t0 * c.clip->length, b = t * c.clip->length;
        if (c.clip->hasRootMotion() && weight * c.weight > 0.0f) {
            // Lets Evaluate tell a layer that stands still from one whose clips have no root
            // motion at all.
            layerHasRootMotion_ = true;
            glm::vec3 d;
            float y;
            if (b >= a) {
                c.clip->RootMotion(a, b, d, y);
            } else {
                // Played backwards, the same stretch is integrated forwards, as RootMotion needs
                // its times in rising order, and the result is turned round.
                c.clip->RootMotion(b, a, d, y);
                d = -d, y = -y;
            }
            // During a transition the two states get weights that add up to 1, so their shares
            // blend into one motion.
            disp += d * (weight * c.weight);
            yaw += y * (weight * c.weight);
        }
        // On equal weights the clip listed first is kept.
        if (!strongest || c.weight > strongest->weight) strongest = &c;
    }
    // Events come from the clip that dominates the state, as a blend of footsteps would double them.
    if (strongest && !strongest->clip->events.empty() && weight > 0.0f && t > t0) {
        const AnimationClip* clip = strongest->clip;
        const float L = clip->length;
        // A state just entered also fires the events at its very start.
        float a = prev * L, b = t * L;
        // An event fires in the frame whose playback reaches its time: (a, b].
        for (auto& ev : clip->events) {
            if (clip->looping() && L > 0.0f) {
                // The first k may give a time at or before a, hence the second test. With length
                // 2, an event at 0.5 and a step from 3.9 to 4.6, k = 1 gives 2.5, too early, and k
                // = 2 gives 4.5, which fires. Times below 0 are left out.
                for (float k = std::floor((a - ev.time) / L); ev.time + k * L <= b; k += 1.0f)
                    if (ev.time + k * L > a && ev.time + k * L >= 0.0f) events_.push_back({&ev, clip});
            } else if (ev.time > a && ev.time <= b) {
                events_.push_back({&ev, clip});
            }
        }
    }
}

// Null means the property is not in the list yet. The pointer must be used before the list grows,
// as that may move its elements.
Animator::PropValue* Animator::Slot(std::vector<PropValue>& values, size_t hint, const std::string& path,
                                    const std::string& property) {
    // Clips of one model list their curves in the same order: try the same place first.
    if (hint < values.size() && *values[hint].path == path && *values[hint].property == property) return &values[hint];
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const PropValue& p) { return *p.path == path && *p.property == property; });
    return it == values.end() ? nullptr : &*it;
}

// Adds the state's curves to out as weighted sums. The entries keep pointers to the clips' own
// path and property strings, not copies, so the clips must outlive the list.
void Animator::SampleState(const Layer& l, int state, float t, float weight, std::vector<PropValue>& out) {
    Flatten(l, state, leaves_);
    for (auto& c : leaves_) {
        float w = weight * c.weight;
        if (w <= 0.0f) continue;
        float ct = c.clip->WrapTime(t * c.clip->length);
        // In an empty list there is nothing to find, so the first clip's curves go in without a
        // lookup.
        const bool first = out.empty();  // a clip names each property once
        const auto& curves = c.clip->curves;
        for (size_t ci = 0; ci < curves.size(); ++ci) {
            const PropertyCurve& pc = curves[ci];
            float v = pc.curve.Evaluate(ct);
            PropValue* slot = first ? nullptr : Slot(out, ci, pc.path, pc.property);
            if (!slot)
                out.push_back({&pc.path, &pc.property, v * w, w});
            else
                slot->sum += v * w, slot->weight += w;
        }
    }
}

void Animator::SampleProperties(const Layer& l, std::vector<PropValue>& out) {
    out.clear();
    if (l.current < 0) return;
    if (l.next >= 0) {
        // The fade's share of the way: 0.1 s into 0.4 s gives 0.25, so the current state counts
        // 0.75 and the next one 0.25.
        float u = l.fadeDuration > 0.0f ? math::Clamp01(l.fadeElapsed / l.fadeDuration) : 1.0f;
        SampleState(l, l.current, l.time, 1.0f - u, out);
        SampleState(l, l.next, l.nextTime, u, out);
    } else {
        SampleState(l, l.current, l.time, 1.0f, out);
    }
}

void Animator::Evaluate(float dt) {
    if (!controller_ || layers_.empty()) return;
    if (!initialised_) Rebind();
    glm::vec3 totalDisp(0.0f);
    float totalYaw = 0.0f;
    finalValues_.clear();
    events_.clear();
    for (size_t li = 0; li < layers_.size(); ++li) {
        Layer& l = layers_[li];
        if (l.current < 0) continue;
        glm::vec3 disp(0.0f);
        float yaw = 0.0f;
        layerHasRootMotion_ = false;
        // The weight is taken where the fade will stand at the end of this step, and the next
        // state gets the rest.
        const float cur = l.next >= 0 ? 1.0f - math::Clamp01((l.fadeElapsed + dt) / l.fadeDuration) : 1.0f;
        float len = StateLength(static_cast<int>(li), l.current);
        float prev = l.time;
        // Seconds become passes by dividing by the state's length: 0.1 s at speed 1 in a 2 s state
        // is a step of 0.05.
        AdvanceState(l, l.current, l.time, l.fresh, dt * speed * StateSpeed(l, l.current) / len, cur, disp, yaw, prev);
        if (l.next >= 0) {
            float nlen = StateLength(static_cast<int>(li), l.next);
            float nprev;
            AdvanceState(l, l.next, l.nextTime, l.nextFresh, dt * speed * StateSpeed(l, l.next) / nlen, 1.0f - cur,
                         disp, yaw, nprev);
            l.fadeElapsed += dt;
            if (l.fadeElapsed >= l.fadeDuration) {
                // The target takes over with the time it has already run. It is not fresh, since
                // its start events were handled when it first advanced.
                l.current = l.next;
                l.time = l.nextTime;
                l.fresh = false;
                l.next = -1;
            }
        } else {
            // Looked at only when no transition was running at the start of the step, so a
            // transition is not cut short by another from this list. One started here is sampled
            // below at fade 0 and first shows next frame, unless its duration is zero.
            for (const Transition& tr : l.transitions) {
                if (tr.from >= 0 && tr.from != l.current) continue;
                // Without this an any-state transition would enter its own target again and again
                // while its conditions held.
                if (tr.from < 0 && tr.to == l.current && !tr.toSelf) continue;
                if (!ConditionsHold(tr) || !ExitTimePassed(tr, prev, l.time)) continue;
                // Triggers are spent only by the transition that is taken, so one still waiting
                // for its exit time keeps them.
                ConsumeTriggers(tr);
                StartTransition(l, tr.to, tr.duration, tr.offset);
                break;
            }
        }
        // Later layers override earlier ones by their weight; one whose clips carry no root
        // motion (an upper-body layer) leaves the motion of the layers below alone.
        if (li == 0) {
            // The base layer sets the motion outright, and the layers after it pull it towards
            // their own by their weight.
            totalDisp = disp, totalYaw = yaw;
        } else if (l.weight > 0.0f && layerHasRootMotion_) {
            totalDisp = glm::mix(totalDisp, disp, l.weight);
            totalYaw = totalYaw + (yaw - totalYaw) * l.weight;
        }
        // Sampled after the transition check, so a cut made this frame is already in the pose.
        SampleProperties(l, layerValues_);
        const bool firstLayer = finalValues_.empty();
        for (size_t vi = 0; vi < layerValues_.size(); ++vi) {
            const PropValue& v = layerValues_[vi];
            if (v.weight <= 0.0f) continue;
            // Dividing by the collected weight gives a property its full value even when only one
            // of two fading states animates it.
            float value = v.sum / v.weight;
            PropValue* slot = firstLayer ? nullptr : Slot(finalValues_, vi, *v.path, *v.property);
            // The weight moves the value below towards this layer's: 2 below, 6 here and a weight
            // of 0.25 give 3.
            float w = li == 0 ? 1.0f : l.weight;
            if (!slot)
                finalValues_.push_back({v.path, v.property, value, 1.0f});
            else
                slot->sum = slot->sum + (value - slot->sum) * w;
        }
    }

    Transform* tr = transform();
    // Read before the pose is written, so the clip's local motion is turned by the rotation the
    // object had at the start of the step.
    glm::quat rot = tr->rotation();
    deltaPosition_ = rot * totalDisp;
    glm::quat localTurn = math::AngleAxis(totalYaw, glm::vec3(0, 1, 0));
    // The local turn is restated in world space, so that multiplying it on the left of rot gives
    // rot * localTurn, a turn about the object's own up axis.
    deltaRotation_ = glm::normalize(rot * localTurn * glm::inverse(rot));
    // A step of zero, as when the game is paused, has no speed and must not be divided by.
    velocity_ = dt > 0.0f ? deltaPosition_ / dt : glm::vec3(0.0f);
    angularVelocity_ = dt > 0.0f ? tr->up() * (totalYaw * math::Deg2Rad / dt) : glm::vec3(0.0f);

    // Hooks below may change anything, including this animator's controller: keep the clips
    // alive and work from copies.
    Ref<Animator> self(this);
    GameObject* root = gameObject();
    ControllerPtr keepAlive = controller_;
    auto values = finalValues_;
    auto events = events_;
    for (size_t i = 0; i < values.size(); ++i) binder_.Apply(*root, *values[i].path, *values[i].property, values[i].sum, i);
    binder_.Commit();
    for (auto& pe : events) {
        // A handler may have destroyed the animator or its object or switched the object off; the
        // remaining events and the root motion are then dropped.
        if (!self || root->destroyed() || !root->activeInHierarchy()) return;
        int n = engine().SendMessage(root, pe.event->function, pe.event->parameter);
        if (n == 0)
            WarnOnce("ev:" + pe.event->function, "Animation event '" + pe.event->function + "' of clip " +
                                                      pe.clip->name + " has no receiver on " + root->name);
    }
    if (self && root->activeInHierarchy()) DeliverRootMotion();
}

// Offers the motion to the object's other behaviours first and moves the object itself only if
// none of them handled it.
void Animator::DeliverRootMotion() {
    Ref<Animator> self(this);
    GameObject* g = gameObject();
    bool handled = false;
    // Gathered before any call, because a handler may add or remove components and upset a walk
    // over the live list. A receiver destroyed meanwhile is skipped.
    std::vector<Ref<Behaviour>> receivers;
    for (auto& c : g->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b != this && !dynamic_cast<AnimatedComponent*>(b))
            receivers.push_back(b);
    for (auto& r : receivers) {
        Behaviour* b = r.get();
        if (!b || !b->isActiveAndEnabled()) continue;
        try {
            // The call stands on the left of the "or", so each enabled receiver is asked even
            // after one has handled the motion.
            handled = b->OnAnimatorMove() || handled;
        } catch (...) {
            engine().ReportException("OnAnimatorMove", b);
        }
    }
    // self is tested before applyRootMotion, as a handler may have destroyed this animator and its
    // members with it.
    if (!handled && self && applyRootMotion) ApplyBuiltinRootMotion();
}

void Animator::ApplyBuiltinRootMotion() {
    Transform* t = transform();
    // Without motion the transform is not written at all.
    if (deltaPosition_ != glm::vec3(0.0f)) t->set_position(t->position() + deltaPosition_);
    if (deltaRotation_ != glm::quat(1, 0, 0, 0)) t->set_rotation(deltaRotation_ * t->rotation());
}

void Animator::BindProperty(const std::string& path, const std::string& property, std::function<void(float)> fn) {
    binder_.Bind(path, property, std::move(fn));
}

}  // namespace engine
